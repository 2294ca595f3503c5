#include "platform/desktop/end_signal.h"

// Windows ends a screensaver through its windows, not with signals.
void EndOnTerminationSignals(std::function<void()>) {}
