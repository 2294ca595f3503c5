#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// Paces the snowfall. The event step between two frames handles the pending events and then
// waits, still handling events as they come, until the next frame is due; so the show neither
// burns a core nor races on fast machines. A frame that comes late does not make the next ones
// hurry to catch up.
class FrameClock {
  public:
    explicit FrameClock(int framesPerSecond);

    // One event step. The wait ends early once running turns false (a close request).
    void Step(const bool& running);
    // Frames (event steps) so far.
    int Frames() const { return frames_; }
    // Milliseconds since the clock was made.
    qint64 Elapsed() const { return clock_.elapsed(); }

  private:
    void Report();

    const qint64 period_;
    QElapsedTimer clock_;
    qint64 nextDue_ = 0;
    QTimer frameTimer_;
    int frames_ = 0;
    // For the soak and measurement scripts: with DRIFTMERE_REPORT_FRAMES set, the number of
    // frames so far goes to standard error every 5 seconds.
    bool report_ = false;
    qint64 nextReport_ = 0;
};
