#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/regular_file.h"

FileCheck OpenRegularFile(const QString& path, qint64 maxBytes, QFile* file) {
    // Opened without waiting: opening a pipe for reading otherwise waits for a writer. What was
    // opened is then checked, not the name, so nothing can be swapped in between.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileCheck::Missing : FileCheck::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return FileCheck::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileCheck::NotRegular;
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return FileCheck::TooLarge;
    }
    // A regular file never blocks; plain reads from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileCheck::Unreadable;
    }
    return FileCheck::Ok;
}
