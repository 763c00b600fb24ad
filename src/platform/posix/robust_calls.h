// System calls that a signal may interrupt, retried until they give their
// own answer: the one place that knows about EINTR. Each returns what the
// call returns, with errno set on failure.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tolka {

int robust_openat(int folder, const char* name, int flags, mode_t mode = 0);
ssize_t robust_pread(int fd, void* buffer, std::size_t size, off_t offset);
ssize_t robust_pwrite(int fd, const void* buffer, std::size_t size, off_t offset);
int robust_fdatasync(int fd);

}  // namespace tolka
