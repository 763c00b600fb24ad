/*
 * Each wrapper hands its system call as a lambda to one loop, which repeats it with the same
 * arguments.
 */
#include "platform/posix/robust_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolka {
namespace {

template <typename Call>
auto retried(Call call) {
  for (;;) {
    const auto result = call();
    // errno counts only after a negative result, since a success may leave an old EINTR there.
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

int robust_openat(int folder, const char* name, int flags, mode_t mode) {
  return retried([&] { return ::openat(folder, name, flags, mode); });
}

ssize_t robust_pread(int fd, void* buffer, std::size_t size, off_t offset) {
  return retried([&] { return ::pread(fd, buffer, size, offset); });
}

ssize_t robust_pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
  // A short count also ends the loop, so writing the rest is left to the caller.
  return retried([&] { return ::pwrite(fd, buffer, size, offset); });
}

int robust_fdatasync(int fd) {
  return retried([&] { return ::fdatasync(fd); });
}

}  // namespace tolka
