#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

// The spread of the intervals between frames, for the frame reports: each interval is noted, and
// a summary of those since the last one is given on request.
class FrameIntervals {
  public:
    // One interval, and how late the wait before it ended (negative: no wait was due).
    void Note(qint64 intervalNs, qint64 lateNs);
    // "frame intervals: min 9.8, median 10.0, 90% 10.4, max 14.2 ms, 3 over 12 ms, of 500;
    // woke late: median 0.1, 90% 0.3, max 4.2 ms", of the intervals since the last summary;
    // empty when there were none. Starts anew.
    QString Summary();

  private:
    std::vector<qint64> intervals_;
    std::vector<qint64> late_;
};

// Paces the snowfall. The event step between two frames handles the pending events and then
// waits, still handling events as they come, until the next frame is due; so the show neither
// burns a core nor races on fast machines. Frames are due on a fixed clock, one period after the
// other: a wait that ends late costs no frame, as the next one is due that much sooner (or at
// once); a busy machine that holds the program back for a moment costs no frames either. Only a
// stall of more than kCatchUp frames (a modal dialog, a machine that froze) starts the clock
// anew from then, so that the show does not race to catch up.
class FrameClock {
  public:
    // What the clock takes from the system: a steady time, and the event loop.
    class Time {
      public:
        virtual ~Time() = default;
        // Nanoseconds since a fixed moment.
        virtual qint64 Now() = 0;
        // Handles the pending events, then goes on handling events as they come until `until`
        // (no waiting when that has passed), or until running turns false.
        virtual void HandleEvents(qint64 until, const bool& running) = 0;
    };

    // Frames behind the clock that are still caught up with (100 ms, of which a loaded machine's
    // scheduler can take as much); beyond, it starts anew.
    static constexpr int kCatchUp = 10;

    // On the system's steady clock and Qt's event loop.
    explicit FrameClock(int framesPerSecond);
    // On another time (a test's).
    FrameClock(int framesPerSecond, Time& time);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // One event step. The wait ends early once running turns false (a close request).
    void Step(const bool& running);
    // Frames (event steps) so far.
    int Frames() const { return frames_; }
    // When the next frame is due, on the time's clock.
    qint64 NextDue() const { return nextDue_; }

  private:
    void Report(qint64 now);

    std::unique_ptr<Time> ownTime_;
    Time& time_;
    const qint64 period_;
    const qint64 start_;
    qint64 nextDue_;
    int frames_ = 0;
    qint64 lastStep_ = -1;
    // For the soak and measurement scripts: with DRIFTMERE_REPORT_FRAMES set, the number of
    // frames so far and the spread of their intervals go to standard error every 5 seconds.
    bool report_ = false;
    qint64 nextReport_ = 0;
    FrameIntervals intervals_;
};
