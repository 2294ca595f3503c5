/*
 * A one-shot timer enters a loop that then stays inside the timer's callback; Stop ends it, called
 * from the frame or from an event handled in the clock's step.
 */
#include "ui/scene_window/frame_loop.h"

namespace {
std::unique_ptr<FrameClock> MakeClock(FrameClock::Time* time) {
    if (time != nullptr) {
        return std::make_unique<FrameClock>(FrameLoop::kFramesPerSecond, *time);
    }
    return std::make_unique<FrameClock>(FrameLoop::kFramesPerSecond);
}
}  // namespace

FrameLoop::FrameLoop(std::function<void()> frameAll, FrameClock::Time* time)
    : frameAll_(std::move(frameAll)), clock_(MakeClock(time)) {
    start_.setSingleShot(true);
    connect(&start_, &QTimer::timeout, this, [this] { Run(); });
}

void FrameLoop::StartAfter(int delayMs) {
    start_.start(delayMs);
}

void FrameLoop::Stop() {
    // Never reset, so a later StartAfter or Run draws nothing.
    stopped_ = true;
    running_ = false;
    start_.stop();
}

void FrameLoop::Run() {
    start_.stop();
    // An event handled in a step may call Run again; that inner call returns here.
    if (stopped_ || running_) {
        return;
    }
    running_ = true;
    while (running_) {
        frameAll_();
        clock_->Step(running_);
    }
}
