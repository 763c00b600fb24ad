#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <string>

#include "platform/posix/dos_path.h"
#include "platform/posix/link_check.h"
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
  // A block device is a disk: records written at its offsets would land on
  // whatever the disk holds there.
  if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
      S_ISBLK(info.st_mode)) {
    return ErrorCode::access_error;
  }
  if (::lseek(fd, 0, SEEK_CUR) < 0 && errno == ESPIPE) return ErrorCode::access_error;
  // Reads and writes of a device may wait, as they would for any program.
  if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return error_from_errno(errno);
  return ErrorCode::none;
}

// The folder a file name lies in, "." for a bare name.
std::string folder_of(const std::string& host_path) {
  const std::size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

// Create holds the folder open while it makes the file in it: two
// descriptors at once, asked of the host the way create takes them, and
// given back at once.
ErrorCode check_descriptors_for_create(const std::string& folder) {
  const int folder_fd = open_retrying(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return error_from_errno(errno);
  const int file_fd = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  const int file_error = errno;
  ::close(folder_fd);
  if (file_fd < 0) return error_from_errno(file_error);
  ::close(file_fd);
  return ErrorCode::none;
}

// Writes the whole buffer at offset, as far as the medium takes it.
TransferResult write_whole(int fd, std::uint64_t offset, std::span<const std::uint8_t> buffer) {
  TransferResult result;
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
    const OpenResult opened = open_checked(known_host_path_, flags, path, access, nullptr);
    // A file that has gone since is looked up afresh.
    if (opened.error != ErrorCode::file_not_found) return opened;
  }
  return open_resolving(path, flags, access);
}

OpenResult PosixFileSystem::open_resolving(FilePath path, int flags, Access access) {
  known_dos_path_.clear();
  const ResolvedPath found = resolve_dos_path(path);
  if (found.error != ErrorCode::none) return {found.error};
  if (!found.exists) return {ErrorCode::file_not_found};
  const CheckedPath checked = check_links(found.host_path);
  if (checked.error != ErrorCode::none) return {checked.error};
  if (!checked.exists) return {ErrorCode::file_not_found};
  known_host_path_.assign(checked.real_path);
  const OpenResult opened = open_checked(known_host_path_, flags, path, access, &checked.file);
  if (opened.error == ErrorCode::none) {
    known_dos_path_.assign(path.dos);
    known_typed_path_.assign(path.typed);
  }
  return opened;
}

// Opens a path without links in it, as found (expected) when the path was
// just looked up, and as it was at the first open of the path for writing
// in this run. The message base file is opened once per area; should it have
// been replaced by a pipe or a terminal since, the open still does not wait
// and is refused all the same.
OpenResult PosixFileSystem::open_checked(const std::string& real_path, int flags, FilePath path,
                                         Access access, const FileIdentity* expected) {
  const int fd = open_retrying(real_path.c_str(), flags | O_NOFOLLOW);
  if (fd < 0) {
    const int open_error = errno;
    // A link where the file was: put there since the path was looked up.
    if (open_error == ELOOP) return {ErrorCode::access_error};
    // A FIFO without a reader refuses a write-only open that may not wait,
    // and a socket any open: both are files that cannot be written at an
    // offset, not a missing device.
    struct stat info {};
    if (open_error == ENXIO && ::lstat(real_path.c_str(), &info) == 0 &&
        (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
      return {ErrorCode::access_error};
    }
    return {error_from_errno(open_error)};
  }
  struct stat info {};
  ErrorCode refused =
      ::fstat(fd, &info) == 0 ? check_opened(fd, flags, info) : error_from_errno(errno);
  const FileIdentity identity{info.st_dev, info.st_ino};
  if (refused == ErrorCode::none && expected != nullptr && identity != *expected) {
    refused = ErrorCode::access_error;
  }
  const Pin* pin = pinned(path);
  if (refused == ErrorCode::none && pin != nullptr && identity != pin->file) {
    refused = ErrorCode::access_error;
  }
  if (refused != ErrorCode::none) {
    ::close(fd);
    return {refused};
  }
  if (pin == nullptr && access != Access::read_only) {
    pins_.push_back({std::string(path.dos), std::string(path.typed), identity});
  }
  opened_ = {fd, S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
  return {ErrorCode::none, FileHandle{fd}};
}

const PosixFileSystem::Pin* PosixFileSystem::pinned(FilePath path) const {
  for (const Pin& pin : pins_) {
    if (pin.dos == path.dos && pin.typed == path.typed) return &pin;
  }
  return nullptr;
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
  const CheckedPath checked = check_links(resolved.host_path);
  if (checked.error != ErrorCode::none) return checked.error;
  // There after all: the open that follows decides.
  if (checked.exists) return ErrorCode::none;
  // The file this run opened for writing has gone: made again, it would
  // hold zero bytes where the records written before were.
  if (pinned(path) != nullptr) return ErrorCode::access_error;
  const std::string folder = folder_of(checked.real_path);
  const std::string name = checked.real_path.substr(checked.real_path.find_last_of('/') + 1);
  if (only_check) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return error_from_errno(errno);
    if (!S_ISDIR(info.st_mode)) return error_from_errno(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      return error_from_errno(errno);
    }
    // A file system that counts its files and has none left (one without
    // such a count shows none at all).
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0 && space.f_files > 0 && space.f_favail == 0) {
      return error_from_errno(ENOSPC);
    }
    return check_descriptors_for_create(folder);
  }
  // The new name goes into the folder that was checked, even should a folder
  // on the way be replaced meanwhile; never through a link, never over a
  // file that is there.
  const int folder_fd = open_retrying(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return error_from_errno(errno);
  struct stat folder_info {};
  ErrorCode made = ErrorCode::none;
  if (::fstat(folder_fd, &folder_info) != 0) {
    made = error_from_errno(errno);
  } else if (FileIdentity{folder_info.st_dev, folder_info.st_ino} != checked.folder) {
    made = ErrorCode::access_error;
  } else {
    int fd;
    do {
      fd = ::openat(folder_fd, name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                    0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      ::close(fd);
    } else if (errno == EEXIST) {
      // Made by another program meanwhile: a plain file is taken as found,
      // a link never.
      struct stat info {};
      if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
          S_ISLNK(info.st_mode)) {
        made = ErrorCode::access_error;
      }
    } else {
      made = error_from_errno(errno);
    }
  }
  ::close(folder_fd);
  return made;
}

FoundFile PosixFileSystem::find(FilePath path) {
  ResolvedPath resolved = resolve_dos_path(path);
  FoundFile found;
  found.error = resolved.error;
  found.host_name = std::move(resolved.host_path);
  found.exists = resolved.exists;
  found.is_folder = resolved.is_folder;
  if (found.error == ErrorCode::none) {
    CheckedPath checked = check_links(found.host_name);
    found.refused_link = std::move(checked.refused_link);
    found.refused_link_target = std::move(checked.refused_target);
  }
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

std::uint64_t PosixFileSystem::write_limit(FileHandle file) {
  if (!file.is_open()) return file_size_limit_;
  bool regular = opened_.regular;
  if (file.value != opened_.fd) {
    struct stat info {};
    regular = ::fstat(static_cast<int>(file.value), &info) != 0 || S_ISREG(info.st_mode);
  }
  return regular ? file_size_limit_ : std::numeric_limits<std::uint64_t>::max();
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
  // At the file-size limit (ulimit -f) the kernel would store the part of a
  // record that fits and stop; refused whole, no record is left half written.
  if (target.regular && offset + buffer.size() > file_size_limit_) return {ErrorCode::disk_full};
  const std::uint64_t end = offset + buffer.size();
  const bool grows = target.regular && end > target.size;
  // A write that reaches past the end of a regular file puts its part past
  // the end first: should the medium fill up, nothing inside the old size
  // has changed yet, and putting the size back leaves the file as it was.
  const std::size_t inside =
      grows && offset < target.size ? static_cast<std::size_t>(target.size - offset) : 0;
  TransferResult result;
  {
    const DeferredEndSignals whole_write;
    result = write_whole(fd, offset + inside, buffer.subspan(inside));
    if (inside > 0) {
      if (result.bytes == buffer.size() - inside) {
        const TransferResult head = write_whole(fd, offset, buffer.first(inside));
        result = {head.error, head.bytes == inside ? buffer.size() : head.bytes};
      } else {
        result.bytes = 0;
      }
    }
    // A full medium cut the write short: the file gets its size back, so
    // that it ends in a whole record, not in part of a new one.
    std::uint64_t size_after = std::max(target.size, end);
    if (result.bytes < buffer.size() && grows) {
      int truncated = -1;
      if (result.error == ErrorCode::none || result.error == ErrorCode::disk_full) {
        do {
          truncated = ::ftruncate(fd, static_cast<off_t>(target.size));
        } while (truncated != 0 && errno == EINTR);
      }
      struct stat info {};
      if (truncated == 0) {
        size_after = target.size;
      } else if (::fstat(fd, &info) == 0) {
        size_after = static_cast<std::uint64_t>(info.st_size);
      }
    }
    if (fd == opened_.fd) opened_.size = size_after;
  }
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
