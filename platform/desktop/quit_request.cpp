/*
 * Asks the holder of the single-copy lock to end, then polls the lock until no running copy holds
 * it or time runs out.
 */
#include "platform/desktop/quit_request.h"

#include <QDeadlineTimer>
#include <QThread>

#include "platform/desktop/app_runtime.h"

EndRequest AskRunningCopyToEnd(int waitMs, QString* failure) {
    const qint64 process = RunningCopyProcess();
    if (process == 0) {
        return EndRequest::NoneRunning;
    }
    if (!SendEndRequest(process, failure)) {
        return EndRequest::Failed;
    }
    const QDeadlineTimer deadline(waitMs);
    // The lock is read before the deadline, so even a waitMs of 0 can give Ended.
    while (RunningCopyProcess() != 0) {
        if (deadline.hasExpired()) {
            return EndRequest::StillRunning;
        }
        QThread::msleep(20);
    }
    return EndRequest::Ended;
}
