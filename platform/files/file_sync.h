#pragma once

class QFileDevice;

// Hands what was written to the open file on to the disk and waits until it is there (fsync on
// POSIX systems). False when the system reports a failure, such as an input/output error of a
// write that had only reached its cache. One file per system: file_sync_posix.cpp,
// file_sync_windows.cpp.
bool SyncToDisk(QFileDevice& file);
