#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <string>

#include "platform/posix/dos_path.h"
#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_terminal_mode.h"

namespace tolka {
namespace {

// Offsets, sizes and inode numbers of 64 bits on every host, 32-bit ones
// included (the build defines _FILE_OFFSET_BITS=64): without them a file of
// 2 GiB or more could not even be opened, and a record offset past 2 GiB
// would wrap to a negative one.
static_assert(sizeof(off_t) == 8, "large-file support is off: build with _FILE_OFFSET_BITS=64");
static_assert(sizeof(ino_t) == 8, "large-file support is off: build with _FILE_OFFSET_BITS=64");

int flags_for(Access access) {
  // O_NONBLOCK: a FIFO without its other end, or a device that waits for a
  // carrier, would otherwise hold the open for ever. Such files are refused
  // right after the open; a regular file ignores the flag, and a device that
  // stays has it cleared.
  const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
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

// Records are read and written at an offset: a pipe, a socket or a terminal
// cannot do that and is refused at once, while a device that can (such as
// the null device) is a file like any other. A folder opens read-only on
// POSIX; DOS refuses it.
ErrorCode check_opened(int fd, int flags, const struct stat& info) {
  if (S_ISREG(info.st_mode)) return ErrorCode::none;
  if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    return ErrorCode::access_error;
  }
  if (::lseek(fd, 0, SEEK_CUR) < 0 && errno == ESPIPE) return ErrorCode::access_error;
  // Reads and writes of a device may wait, as they would for any program.
  if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return error_from_errno(errno);
  return ErrorCode::none;
}

// Opens host_path and checks what it is. The message base file is opened
// once per area, and should it have been replaced by a pipe or a terminal
// since, the open still does not wait and is refused all the same. Fills in
// what the writes need to know of the file.
OpenResult opened_at(const std::string& host_path, int flags, OpenedFile& opened) {
  const int fd = open_retrying(host_path.c_str(), flags);
  if (fd < 0) {
    // A FIFO without a reader refuses a write-only open that may not wait,
    // and a socket any open: both are files that cannot be written at an
    // offset, not a missing device.
    const int open_error = errno;
    struct stat info {};
    if (open_error == ENXIO && ::stat(host_path.c_str(), &info) == 0 &&
        (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
      return {ErrorCode::access_error};
    }
    return {error_from_errno(open_error)};
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const ErrorCode failed = error_from_errno(errno);
    ::close(fd);
    return {failed};
  }
  if (const ErrorCode refused = check_opened(fd, flags, info); refused != ErrorCode::none) {
    ::close(fd);
    return {refused};
  }
  opened = {fd, S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
  return {ErrorCode::none, FileHandle{fd}};
}

// The folder a file name lies in, "." for a bare name.
std::string folder_of(const std::string& host_path) {
  const std::size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

// Where a name leads after its symbolic links: create opens with O_CREAT,
// which follows a link that leads nowhere and makes the file it names. Gives
// the path that does not exist yet, or empty when the name leads to a file
// after all.
ErrorCode final_missing_name(std::string& host_path) {
  // The host's own limit on links followed in one lookup.
  constexpr int most_links = 40;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(host_path.c_str(), &info) != 0) {
      return errno == ENOENT ? ErrorCode::none : error_from_errno(errno);
    }
    if (!S_ISLNK(info.st_mode)) {
      host_path.clear();
      return ErrorCode::none;
    }
    if (links == most_links) return error_from_errno(ELOOP);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(host_path.c_str(), target, sizeof target);
    if (length < 0) return error_from_errno(errno);
    const std::string link(target, static_cast<std::size_t>(length));
    host_path = link.starts_with('/') ? link : folder_of(host_path) + '/' + link;
  }
}

}  // namespace

PosixFileSystem::PosixFileSystem(bool standard_descriptors_held)
    : standard_descriptors_held_(standard_descriptors_held),
      file_size_limit_(std::numeric_limits<std::uint64_t>::max()) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    file_size_limit_ = limit.rlim_cur;
  }
}

OpenResult PosixFileSystem::open(FilePath path, Access access) {
  if (!standard_descriptors_held_) return {ErrorCode::too_many_files};
  const int flags = flags_for(access);
  if (!known_dos_path_.empty() && path.dos == known_dos_path_ && path.typed == known_typed_path_) {
    const OpenResult opened = opened_at(known_host_path_, flags, opened_);
    // A file that has gone since is looked up afresh.
    if (opened.error != ErrorCode::file_not_found) return opened;
  }
  return open_resolving(path, flags);
}

OpenResult PosixFileSystem::open_resolving(FilePath path, int flags) {
  known_dos_path_.clear();
  ResolvedPath found = resolve_dos_path(path);
  if (found.error != ErrorCode::none) return {found.error};
  if (!found.exists) return {ErrorCode::file_not_found};
  known_host_path_.assign(found.host_path);
  const OpenResult opened = opened_at(known_host_path_, flags, opened_);
  if (opened.error == ErrorCode::none) {
    known_dos_path_.assign(path.dos);
    known_typed_path_.assign(path.typed);
  }
  return opened;
}

ErrorCode PosixFileSystem::create(FilePath path) { return make_file(path, false); }

ErrorCode PosixFileSystem::check_create(FilePath path) { return make_file(path, true); }

// Create and its check share the lookup and every refusal before the open
// that creates; the check then asks whether the folder would take the name,
// with the effective ids, as that open would.
ErrorCode PosixFileSystem::make_file(FilePath path, bool only_check) {
  if (!standard_descriptors_held_) return ErrorCode::too_many_files;
  const ResolvedPath resolved = resolve_dos_path(path);
  if (resolved.error != ErrorCode::none) return resolved.error;
  if (!only_check) {
    const int fd = open_retrying(resolved.host_path.c_str(),
                                 O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return error_from_errno(errno);
    ::close(fd);
    return ErrorCode::none;
  }
  std::string missing = resolved.host_path;
  if (const ErrorCode error = final_missing_name(missing); error != ErrorCode::none) return error;
  if (missing.empty()) return ErrorCode::none;
  const std::string folder = folder_of(missing);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return error_from_errno(errno);
  if (!S_ISDIR(info.st_mode)) return error_from_errno(ENOTDIR);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return error_from_errno(errno);
  }
  return ErrorCode::none;
}

FoundFile PosixFileSystem::find(FilePath path) {
  ResolvedPath resolved = resolve_dos_path(path);
  FoundFile found;
  found.error = resolved.error;
  found.host_name = std::move(resolved.host_path);
  found.exists = resolved.exists;
  found.is_folder = resolved.is_folder;
  return found;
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
  const int fd = static_cast<int>(file.value);
  OpenedFile target = opened_;
  if (fd != opened_.fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {error_from_errno(errno)};
    target = {fd, S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
  }
  // A write that would cross the file-size limit (ulimit -f) stores what
  // fits and stops; refused whole, it leaves no record half written.
  if (target.regular && offset + buffer.size() > file_size_limit_) return {ErrorCode::disk_full};
  TransferResult result;
  {
    const DeferredEndSignals whole_write;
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
  }
  const std::uint64_t end = offset + result.bytes;
  std::uint64_t size_after = std::max(target.size, end);
  // A full medium cut the write short: the file gets its size back, so that
  // it ends in a whole record, not in part of a new one.
  if (result.bytes < buffer.size() && target.regular && end > target.size &&
      (result.error == ErrorCode::none || result.error == ErrorCode::disk_full)) {
    int truncated;
    do {
      truncated = ::ftruncate(fd, static_cast<off_t>(target.size));
    } while (truncated != 0 && errno == EINTR);
    if (truncated == 0) size_after = target.size;
  }
  if (fd == opened_.fd) opened_.size = size_after;
  return result;
}

SizeResult PosixFileSystem::size(FileHandle file) {
  struct stat info {};
  if (::fstat(static_cast<int>(file.value), &info) != 0) return {error_from_errno(errno)};
  return {ErrorCode::none, static_cast<std::uint64_t>(info.st_size)};
}

ErrorCode PosixFileSystem::sync(FileHandle file) {
  // The records and the file's size; its times may follow later.
  const int fd = static_cast<int>(file.value);
  int result;
  do {
    result = ::fdatasync(fd);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return ErrorCode::none;
  const int sync_error = errno;
  if (sync_error == EINVAL || sync_error == ENOTSUP || sync_error == EOPNOTSUPP ||
      sync_error == ENOSYS) {
    // A device such as the null device has nothing a sync could make more
    // durable: every write to it has already gone where it goes. A regular
    // file does, and a file system that cannot sync it may still hold the
    // records.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) return ErrorCode::none;
    return ErrorCode::access_error;
  }
  return error_from_errno(sync_error);
}

ErrorCode PosixFileSystem::close(FileHandle file) {
  if (!file.is_open()) return ErrorCode::none;
  if (file.value == opened_.fd) opened_ = {};
  // Not retried on EINTR: the descriptor is gone either way, and another
  // thread's open could already hold its number again. What the interrupted
  // close may not have written out, the sync at the end of the run sees.
  if (::close(static_cast<int>(file.value)) != 0 && errno != EINTR) return error_from_errno(errno);
  return ErrorCode::none;
}

}  // namespace tolka
