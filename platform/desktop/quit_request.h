#pragma once

#include <QString>
#include <functional>

// Ending the running copy from outside: `driftmere --quit` from a shell or a launcher.

// In the running copy: end runs in the event loop, between two frames, when another copy asks
// this one to end (AskRunningCopyToEnd), and on POSIX when the system does (SIGTERM, SIGINT,
// SIGHUP).
void EndOnRequest(std::function<void()> end);

enum class EndRequest {
    Ended,         // the running copy let go of the single-copy lock
    NoneRunning,   // no copy runs
    StillRunning,  // asked, but it still ran when the wait was over
    Failed,        // it could not be asked; *failure says why
};
// Asks the copy that holds the single-copy lock to end, and waits up to waitMs for it to go.
EndRequest AskRunningCopyToEnd(int waitMs, QString* failure);

// Each system's way of asking: a signal to the process, or the event the running copy waits on.
// False with the system's description when it cannot be asked.
bool SendEndRequest(qint64 process, QString* failure);
