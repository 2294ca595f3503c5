#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "platform/desktop/timer_resolution.h"

namespace {
void CALLBACK Idle(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
}  // namespace

// Qt runs precise timers of under 20 ms on the multimedia timers, and the show's frame timer comes
// and goes with every frame. Wine ends the thread that serves those timers with the last of them
// and makes a new one for the next: a thread made and ended for nearly every frame, which cost
// more than the frame's drawing and made frames late. One idle timer for the program's life keeps
// that thread.
FineTimerResolution::FineTimerResolution()
    : raised_(::timeBeginPeriod(1) == TIMERR_NOERROR),
      keepAlive_(::timeSetEvent(1000, 1000, Idle, 0, TIME_PERIODIC | TIME_CALLBACK_FUNCTION)) {}

FineTimerResolution::~FineTimerResolution() {
    if (keepAlive_ != 0) ::timeKillEvent(keepAlive_);
    if (raised_) ::timeEndPeriod(1);
}
