#include "platform/app_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace {
std::unique_ptr<QLockFile>& Lock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
}  // namespace

QString AppPath() {
    return QCoreApplication::applicationDirPath();
}

bool PrevInstance() {
    if (Lock()) {
        return false;
    }
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    QDir().mkpath(dir);
    auto lock = std::make_unique<QLockFile>(dir + QStringLiteral("/driftmere.lock"));
    // A running copy holds the lock for as long as it runs: only a lock whose owner is gone is
    // stale, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError) {
            return true;
        }
        // The lock cannot be made at all (no writable runtime folder): run rather than refuse.
        return false;
    }
    Lock() = std::move(lock);
    return false;
}

void ReleaseInstanceLock() {
    Lock().reset();
}
