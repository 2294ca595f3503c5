#include <io.h>

#include <QFileDevice>

#include "platform/files/file_sync.h"

bool SyncToDisk(QFileDevice& file) {
    // The C runtime's handle of the file; _commit flushes the system's buffers of it to the disk.
    const int fd = file.handle();
    return fd >= 0 && ::_commit(fd) == 0;
}
