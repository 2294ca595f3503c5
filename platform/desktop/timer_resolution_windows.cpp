#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "platform/desktop/timer_resolution.h"

FineTimerResolution::FineTimerResolution() : raised_(::timeBeginPeriod(1) == TIMERR_NOERROR) {}

FineTimerResolution::~FineTimerResolution() {
    if (raised_) ::timeEndPeriod(1);
}
