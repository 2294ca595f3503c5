#!/usr/bin/python3
"""A file system that mirrors a folder and fails one kind of request the way a failing drive or an
exhausted quota does, for the tests of the file writer: the program's own system calls really fail.

Usage: faulty_fs.py BACKING_FOLDER MOUNT_POINT FAULT   (runs in the foreground until unmounted)

FAULT is one of:
  write-eio       every write fails with an input/output error
  short-write-eio the first write takes half its bytes, every later one fails with an I/O error
  short-writes    every write takes half its bytes (at least one) and fails nothing
  write-edquot    every write fails: disk quota exceeded
  fsync-eio       writes go through; syncing them to the disk fails with an I/O error
  rename-eio      everything goes through but renaming, which fails with an I/O error
Files that were in the folder before stay readable whatever the fault.
"""
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations


class Faulty(Operations):
    def __init__(self, root, fault):
        self.root = root
        self.fault = fault
        self.writes = 0

    def _path(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def _fail(self, code):
        raise FuseOSError(code)

    def access(self, path, mode):
        if not os.access(self._path(path), mode):
            self._fail(errno.EACCES)

    def getattr(self, path, fh=None):
        st = os.lstat(self._path(path))
        return {key: getattr(st, key) for key in (
            "st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime", "st_nlink", "st_size",
            "st_uid")}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._path(path))

    def statfs(self, path):
        st = os.statvfs(self._path(path))
        return {key: getattr(st, key) for key in (
            "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
            "f_flag", "f_frsize", "f_namemax")}

    def chmod(self, path, mode):
        os.chmod(self._path(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self._path(path), uid, gid)

    def utimens(self, path, times=None):
        os.utime(self._path(path), times)

    def mkdir(self, path, mode):
        os.mkdir(self._path(path), mode)

    def rmdir(self, path):
        os.rmdir(self._path(path))

    def unlink(self, path):
        os.unlink(self._path(path))

    def rename(self, old, new):
        if self.fault == "rename-eio":
            self._fail(errno.EIO)
        os.rename(self._path(old), self._path(new))

    def open(self, path, flags):
        return os.open(self._path(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self._path(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, size, offset, fh):
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, size)

    def write(self, path, data, offset, fh):
        self.writes += 1
        if self.fault == "write-edquot":
            self._fail(errno.EDQUOT)
        if self.fault == "write-eio" or (self.fault == "short-write-eio" and self.writes > 1):
            self._fail(errno.EIO)
        if self.fault in ("short-write-eio", "short-writes"):
            data = data[: max(1, len(data) // 2)]
        os.lseek(fh, offset, os.SEEK_SET)
        return os.write(fh, data)

    def truncate(self, path, length, fh=None):
        with open(self._path(path), "r+b") as f:
            f.truncate(length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        if self.fault == "fsync-eio":
            self._fail(errno.EIO)
        os.fsync(fh)
        return 0

    def release(self, path, fh):
        os.close(fh)
        return 0


def main():
    backing, mount_point, fault = sys.argv[1:4]
    # direct_io: each write of the program reaches this file system as it is, unmerged and
    # uncached, so a fault shows at the write that meets it.
    FUSE(Faulty(os.path.realpath(backing), fault), mount_point, foreground=True, nothreads=True,
         direct_io=True)


if __name__ == "__main__":
    main()
