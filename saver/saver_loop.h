#pragma once

#include <QObject>
#include <vector>

#include "ui/frame_clock.h"

class SaverWindow;

// The screensaver's snowfall: one frame of every window's scene after another, paced as the
// show paces its own, until Stop. Each window keeps its own scene; one loop serves them all, so
// a saver over several screens still runs one frame clock.
class SaverLoop : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFramesPerSecond = 100;

    explicit SaverLoop(std::vector<SaverWindow*> windows);

    // Starts every window's scene and shows the windows; the snowfall begins once the event loop
    // runs.
    void Start();
    // Ends the snowfall after the frame under way, and the event loop with it.
    void Stop();
    int FramesDrawn() const { return clock_.Frames(); }

  private:
    void Run();

    std::vector<SaverWindow*> windows_;
    FrameClock clock_{kFramesPerSecond};
    bool running_ = false;
    bool stopped_ = false;
};
