#include "platform/desktop/timer_resolution.h"

// POSIX timers and waits are as fine as the kernel's clock: nothing to ask for.
FineTimerResolution::FineTimerResolution() = default;
FineTimerResolution::~FineTimerResolution() = default;
