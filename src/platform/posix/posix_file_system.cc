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
    case Access::read_write: return O_RDWR | common;
    case Access::write_only: return O_WRONLY | common;
    case Access::read_only: return O_RDONLY | common;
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
OpenResult checked(int fd) {
  if (fd < 0) return {error_from_errno(errno)};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {ErrorCode::access_error};
  }
  return {ErrorCode::none, FileHandle{fd}};
}

bool has_drive_prefix(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

OpenResult PosixFileSystem::open(std::string_view dos_path, Access access) {
  // The path as written first: the usual case needs no directory scan.
  if (!has_drive_prefix(dos_path)) {
    spelling_.assign(dos_path);
    for (char& c : spelling_) {
      if (c == '\\') c = '/';
    }
    const int fd = open_retrying(spelling_.c_str(), flags_for(access));
    if (fd >= 0 || errno != ENOENT) return checked(fd);
  }
  const ResolvedPath resolved = resolve_dos_path(dos_path);
  if (resolved.error != ErrorCode::none) return {resolved.error};
  if (!resolved.exists) return {ErrorCode::file_not_found};
  return checked(open_retrying(resolved.host_path.c_str(), flags_for(access)));
}

ErrorCode PosixFileSystem::create(std::string_view dos_path) {
  const ResolvedPath resolved = resolve_dos_path(dos_path);
  if (resolved.error != ErrorCode::none) return resolved.error;
  const int fd = open_retrying(resolved.host_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY,
                               0666);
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

void PosixFileSystem::close(FileHandle file) {
  if (file.is_open()) ::close(static_cast<int>(file.value));
}

}  // namespace tolka
