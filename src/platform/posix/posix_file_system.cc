#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/dos_path.h"
#include "platform/posix/posix_errors.h"

namespace tolka {
namespace {

int flags_for(Access access) {
  const int common = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case Access::read_write:
      return O_RDWR | common;
    case Access::write_only:
      return O_WRONLY | common;
    case Access::read_only:
      return O_RDONLY | common;
  }
  return O_RDONLY | common;
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A folder where the file should be opens read-only on POSIX; DOS refuses it.
// The other modes already fail with EISDIR, so only read-only opens pay for
// the check.
OpenResult checked(int fd, Access access) {
  if (fd < 0) return {error_from_errno(errno)};
  struct stat info {};
  if (access == Access::read_only && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {ErrorCode::access_error};
  }
  return {ErrorCode::none, FileHandle{fd}};
}

}  // namespace

OpenResult PosixFileSystem::open(std::string_view dos_path, Access access) {
  const int flags = flags_for(access);
  if (!known_dos_path_.empty() && dos_path == known_dos_path_) {
    const int fd = open_retrying(known_host_path_.c_str(), flags);
    // A file that has gone since is looked up afresh.
    if (fd >= 0 || errno != ENOENT) return checked(fd, access);
  }
  return open_resolving(dos_path, flags, access);
}

OpenResult PosixFileSystem::open_resolving(std::string_view dos_path, int flags, Access access) {
  known_dos_path_.clear();
  if (has_drive_prefix(dos_path)) return {ErrorCode::device_unavailable};
  // The path as written first: names that already match need no directory scan.
  spell_for_host(dos_path, known_host_path_);
  int fd = open_retrying(known_host_path_.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    const ResolvedPath resolved = resolve_dos_path(dos_path);
    if (resolved.error != ErrorCode::none) return {resolved.error};
    if (!resolved.exists) return {ErrorCode::file_not_found};
    known_host_path_.assign(resolved.host_path);
    fd = open_retrying(known_host_path_.c_str(), flags);
  }
  const OpenResult opened = checked(fd, access);
  if (opened.error == ErrorCode::none) known_dos_path_.assign(dos_path);
  return opened;
}

ErrorCode PosixFileSystem::create(std::string_view dos_path) {
  const ResolvedPath resolved = resolve_dos_path(dos_path);
  if (resolved.error != ErrorCode::none) return resolved.error;
  const int fd =
      open_retrying(resolved.host_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return error_from_errno(errno);
  ::close(fd);
  return ErrorCode::none;
}

TransferResult PosixFileSystem::read_at(FileHandle file, std::uint64_t offset,
                                        std::span<std::uint8_t> buffer) {
  TransferResult result;
  const int fd = static_cast<int>(file.value);
  while (result.bytes < buffer.size()) {
    const ssize_t n = ::pread(fd, buffer.data() + result.bytes, buffer.size() - result.bytes,
                              static_cast<off_t>(offset + result.bytes));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = error_from_errno(errno);
      break;
    }
    if (n == 0) break;  // end of file
    result.bytes += static_cast<std::size_t>(n);
  }
  return result;
}

TransferResult PosixFileSystem::write_at(FileHandle file, std::uint64_t offset,
                                         std::span<const std::uint8_t> buffer) {
  TransferResult result;
  const int fd = static_cast<int>(file.value);
  while (result.bytes < buffer.size()) {
    const ssize_t n = ::pwrite(fd, buffer.data() + result.bytes, buffer.size() - result.bytes,
                               static_cast<off_t>(offset + result.bytes));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = error_from_errno(errno);
      break;
    }
    if (n == 0) break;  // nothing more fits
    result.bytes += static_cast<std::size_t>(n);
  }
  return result;
}

SizeResult PosixFileSystem::size(FileHandle file) {
  struct stat info {};
  if (::fstat(static_cast<int>(file.value), &info) != 0) return {error_from_errno(errno)};
  return {ErrorCode::none, static_cast<std::uint64_t>(info.st_size)};
}

void PosixFileSystem::close(FileHandle file) {
  if (file.is_open()) ::close(static_cast<int>(file.value));
}

}  // namespace tolka
