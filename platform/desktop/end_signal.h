#pragma once

#include <functional>

// Ends the program when the system asks it to end: xscreensaver ends its hacks with
// SIGTERM, a terminal with SIGINT or SIGHUP. The handler only notes the signal; `end` runs in the
// event loop, at once, between two frames. Nothing to do where no such signals come
// (end_signal_posix.cpp, end_signal_windows.cpp).
void EndOnTerminationSignals(std::function<void()> end);
