/*
 * Runs fsync on the file's descriptor, repeating only when a signal interrupts it.
 */
#include <unistd.h>

#include <QFileDevice>
#include <cerrno>

#include "platform/files/file_sync.h"

bool SyncToDisk(QFileDevice& file) {
    const int fd = file.handle();
    // QFileDevice gives -1 when no file is open.
    if (fd < 0) {
        return false;
    }
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}
