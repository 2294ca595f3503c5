#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

FileCheck ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* content) {
    content->clear();
    QFile file;
    const FileCheck check = OpenRegularFile(path, maxBytes, &file);
    if (check != FileCheck::Ok) {
        return check;
    }
    content->reserve(static_cast<qsizetype>(std::min(file.size(), maxBytes)));
    // Read to the end, but a file that grows past the limit while it is read is refused.
    char chunk[64 * 1024];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0) {
            content->clear();
            return FileCheck::Unreadable;
        }
        if (got == 0) {
            return FileCheck::Ok;
        }
        if (content->size() + got > maxBytes) {
            content->clear();
            return FileCheck::TooLarge;
        }
        content->append(chunk, static_cast<qsizetype>(got));
    }
}
