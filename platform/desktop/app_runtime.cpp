#include "platform/desktop/app_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <memory>

#include "platform/files/file_write.h"
#include "platform/files/regular_file.h"

namespace {
std::unique_ptr<QLockFile>& Lock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
}  // namespace

QString AppPath() {
    return QCoreApplication::applicationDirPath();
}

namespace {
// The files a user folder starts with, copied from the program folder.
const char* const kSeedFiles[] = {"config.ini", "snowtemp.bmp"};
// The most a seed file is copied at: far beyond any real config.ini or picture.
constexpr qint64 kMaxSeedBytes = qint64{256} * 1024 * 1024;

// Whether the program can make files in the folder: tried, since mode bits do not tell (a
// read-only mount, an administrator, access lists).
bool CanWriteIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.driftmere-write-check-XXXXXX"));
    return probe.open();  // removed again when probe goes
}

// Copies the file byte for byte when it is a regular file within the limit; a pipe, a device or
// a folder under its name is passed over without waiting. The copy is whole or not made at all,
// so a failed one leaves nothing under the name and the next start copies again. Returns why
// the copy could not be written; empty when it was, or when there was nothing to copy.
QString CopySeedFile(const QString& from, const QString& to) {
    QByteArray content;
    if (ReadRegularFile(from, kMaxSeedBytes, &content) != FileCheck::Ok) {
        return {};
    }
    return WriteWholeFile(to, content);
}
}  // namespace

FilesFolderChoice ChooseFilesFolder(const QString& programFolder, const QString& userFolder) {
    using Kind = FilesFolderChoice::Kind;
    if (CanWriteIn(programFolder)) {
        return {programFolder, Kind::Program, {}};
    }
    if (userFolder.isEmpty() || !QDir().mkpath(userFolder) || !CanWriteIn(userFolder)) {
        return {programFolder, Kind::ProgramReadOnly, {}};
    }
    FilesFolderChoice choice{userFolder, Kind::User, {}};
    for (const char* name : kSeedFiles) {
        const QString mine = userFolder + u'/' + QLatin1String(name);
        // Anything under the name, a broken link included, is the user's and stays.
        const QFileInfo present(mine);
        if (!present.exists() && !present.isSymLink()) {
            const QString failure = CopySeedFile(programFolder + u'/' + QLatin1String(name), mine);
            if (!failure.isEmpty()) {
                choice.failures << failure;
            }
        }
    }
    return choice;
}

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

namespace {
const FilesFolderChoice& TheFilesFolder() {
    static const FilesFolderChoice choice = ChooseFilesFolder(AppPath(), UserDataFolder());
    return choice;
}
}  // namespace

QString FilesFolder() {
    return TheFilesFolder().folder;
}

QString FilesFolderFailure() {
    return TheFilesFolder().failures.join(u'\n');
}

namespace {
// The single-copy lock's file, in the user's runtime folder.
QString LockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    QDir().mkpath(dir);
    return dir + QStringLiteral("/driftmere.lock");
}
}  // namespace

bool PrevInstance() {
    if (Lock()) {
        return false;
    }
    auto lock = std::make_unique<QLockFile>(LockPath());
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

qint64 RunningCopyProcess() {
    QLockFile probe(LockPath());
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        // Free, or left behind by a copy that is gone: taken and let go again.
        probe.unlock();
        return 0;
    }
    qint64 process = 0;
    QString host;
    QString application;
    if (probe.error() != QLockFile::LockFailedError ||
        !probe.getLockInfo(&process, &host, &application)) {
        return 0;
    }
    return process;
}
