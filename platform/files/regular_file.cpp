#include "platform/files/regular_file.h"

#include <algorithm>

// The reading is the same on every system; opening is the system's own
// (regular_file_posix.cpp, regular_file_windows.cpp).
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
