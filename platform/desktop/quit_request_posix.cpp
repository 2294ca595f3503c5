#include <csignal>
#include <cstring>

#include "platform/desktop/end_signal.h"
#include "platform/desktop/quit_request.h"

// On POSIX the request is the system's own: SIGTERM to the process that holds the lock.
void EndOnRequest(std::function<void()> end) {
    EndOnTerminationSignals(std::move(end));
}

bool SendEndRequest(qint64 process, QString* failure) {
    if (kill(static_cast<pid_t>(process), SIGTERM) != 0) {
        if (failure != nullptr) {
            *failure = QString::fromLocal8Bit(std::strerror(errno));
        }
        return false;
    }
    return true;
}
