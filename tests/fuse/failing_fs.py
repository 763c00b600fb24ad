#!/usr/bin/python3
"""A pass-through file system over a backing folder that fails one kind of
call on the files of one name with one error, the way a network file system
or a failing disk does: a close (flush) that reports a lost write, a sync
that finds the records never reached the disk, a stale file handle...

    failing_fs.py BACKING MOUNTPOINT NAME CALL ERRNO [TIMES]
    failing_fs.py BACKING MOUNTPOINT - none 0     (fails nothing)

CALL is open, write, flush, fsync or readdir; ERRNO a name such as EIO;
TIMES, when given, how many of those calls fail before they pass again (a
passing fault). NAME "/" is the mounted folder itself (for readdir). Runs in
the foreground until unmounted.
"""
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations


class FailingFs(Operations):
    def __init__(self, backing, name, call, error, times):
        self.backing = backing
        self.name = name
        self.call = call
        self.error = error
        self.times = times

    def _real(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def _fail(self, call, path):
        if call == self.call and (os.path.basename(path) or "/") == self.name:
            if self.times is not None:
                if self.times == 0:
                    return
                self.times -= 1
            raise FuseOSError(self.error)

    def getattr(self, path, fh=None):
        st = os.lstat(self._real(path))
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size",
                "st_atime", "st_mtime", "st_ctime")
        return {key: getattr(st, key) for key in keys}

    def readdir(self, path, fh):
        self._fail("readdir", path)
        return [".", ".."] + os.listdir(self._real(path))

    def access(self, path, mode):
        if not os.access(self._real(path), mode):
            raise FuseOSError(errno.EACCES)

    def open(self, path, flags):
        self._fail("open", path)
        return os.open(self._real(path), flags & ~os.O_NONBLOCK)

    def create(self, path, mode, fi=None):
        return os.open(self._real(path), os.O_WRONLY | os.O_CREAT, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        self._fail("write", path)
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        os.truncate(self._real(path), length)

    def flush(self, path, fh):
        self._fail("flush", path)
        return 0

    def fsync(self, path, datasync, fh):
        self._fail("fsync", path)
        os.fsync(fh)
        return 0

    def release(self, path, fh):
        os.close(fh)
        return 0

    def utimens(self, path, times=None):
        os.utime(self._real(path), times)


def main():
    backing, mountpoint, name, call, error = sys.argv[1:6]
    times = int(sys.argv[6]) if len(sys.argv) > 6 else None
    error_number = getattr(errno, error) if call != "none" else 0
    FUSE(FailingFs(backing, name, call, error_number, times), mountpoint,
         foreground=True, nothreads=True)


if __name__ == "__main__":
    main()
