#pragma once

// The show paces its frames 10 ms apart. Some systems tick their timers coarser than that unless
// a program asks for finer ticks (Windows: every 15.6 ms); while an object of this class lives,
// the system's timers tick at least every millisecond, and what serves them stays ready between
// one frame's timer and the next. Where timers are fine anyway, it does nothing
// (timer_resolution_posix.cpp, timer_resolution_windows.cpp).
class FineTimerResolution {
  public:
    FineTimerResolution();
    ~FineTimerResolution();
    FineTimerResolution(const FineTimerResolution&) = delete;
    FineTimerResolution& operator=(const FineTimerResolution&) = delete;

  private:
    [[maybe_unused]] bool raised_ = false;  // whether the finer ticks were granted
    // A timer of the system's own that keeps its machinery for fine timers running; 0 for none.
    [[maybe_unused]] unsigned keepAlive_ = 0;
};
