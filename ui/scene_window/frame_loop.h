#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "ui/scene_window/frame_clock.h"

// The snowfall: frame after frame of every window's scene, each followed by one event step, paced
// by one frame clock, until Stop. One loop serves every window of a program, so the screens are
// framed in the same step. It runs inside the event loop (from a timer), and the events of the
// whole program are handled in its steps.
class FrameLoop : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFramesPerSecond = 100;
    // How long a frame may wait for the next one before its pixels are shown on their own.
    static constexpr int kFrameMs = 1000 / kFramesPerSecond;

    // frameAll: one frame of every window. time: the clock's time (a test's); the system's when
    // null.
    explicit FrameLoop(std::function<void()> frameAll, FrameClock::Time* time = nullptr);

    // Enters the loop after delayMs, from the event loop.
    void StartAfter(int delayMs);
    // Runs frames until Stop; returns after the event step in which Stop came.
    void Run();
    // Ends the loop after the frame under way (or keeps it from starting).
    void Stop();
    bool Running() const { return running_; }
    // The timer that enters the loop: it starts counting at StartAfter.
    QTimer& StartTimer() { return start_; }
    int FramesDrawn() const { return clock_->Frames(); }

  private:
    std::function<void()> frameAll_;
    std::unique_ptr<FrameClock> clock_;
    QTimer start_;
    bool running_ = false;
    bool stopped_ = false;
};
