#include "ui/frame_clock.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

FrameClock::FrameClock(int framesPerSecond)
    : period_(1000 / framesPerSecond),
      report_(qEnvironmentVariableIsSet("DRIFTMERE_REPORT_FRAMES")) {
    clock_.start();
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
}

void FrameClock::Step(const bool& running) {
    ++frames_;
    Report();
    nextDue_ = std::max(nextDue_ + period_, clock_.elapsed());
    // Each wait is one pass of the event loop that blocks until something happens: an event, or
    // the frame timer that bounds it. No nested loop, so nothing has to wake it up to end it. A
    // late frame still handles what is pending, without waiting.
    if (nextDue_ <= clock_.elapsed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    for (qint64 wait = nextDue_ - clock_.elapsed(); wait > 0 && running;
         wait = nextDue_ - clock_.elapsed()) {
        if (!frameTimer_.isActive()) {
            frameTimer_.start(static_cast<int>(wait));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    frameTimer_.stop();
}

void FrameClock::Report() {
    if (!report_ || clock_.elapsed() < nextReport_) {
        return;
    }
    std::fprintf(stderr, "driftmere: %d frames after %lld ms\n", frames_,
                 static_cast<long long>(clock_.elapsed()));
    std::fflush(stderr);
    nextReport_ = clock_.elapsed() + 5000;
}
