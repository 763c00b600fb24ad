#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <string>

#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_terminal_mode.h"
#include "platform/posix/robust_calls.h"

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
  // stays has it cleared. O_NOFOLLOW: the walk followed every link that may
  // be followed; one found here was put there since.
  const int common = O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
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

FileIdentity identity_of(const FileFacts& facts) { return {facts.device, facts.inode}; }

// Each file system's slots are its own: a path that carries the slot of
// another (the dry run's real file system, a test's second one) is looked
// up by its texts there.
std::uint64_t next_file_system_id() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// Writes the whole buffer at offset, as far as the medium takes it.
TransferResult write_whole(int fd, std::uint64_t offset, std::span<const std::uint8_t> buffer) {
  TransferResult result;
  while (result.bytes < buffer.size()) {
    const ssize_t n = robust_pwrite(fd, buffer.data() + result.bytes, buffer.size() - result.bytes,
                                    static_cast<off_t>(offset + result.bytes));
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

PosixFileSystem::PosixFileSystem(bool standard_descriptors_held, PathCalls& calls)
    : standard_descriptors_held_(standard_descriptors_held),
      calls_(calls),
      id_(next_file_system_id()),
      file_size_limit_(std::numeric_limits<std::uint64_t>::max()) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    file_size_limit_ = limit.rlim_cur;
  }
}

// The path's slot, walked at its first use in this run.
PosixFileSystem::Slot& PosixFileSystem::slot_for(FilePath path) {
  if (path.slot != nullptr && path.slot->owner == id_) return slots_[path.slot->index];
  std::size_t index = 0;
  while (index < slots_.size() &&
         (slots_[index].dos != path.dos || slots_[index].typed != path.typed)) {
    ++index;
  }
  if (index == slots_.size()) {
    slots_.push_back({std::string(path.dos), std::string(path.typed), walk_path(calls_, path)});
  }
  if (path.slot != nullptr && path.slot->owner == 0) *path.slot = {id_, index};
  return slots_[index];
}

OpenResult PosixFileSystem::open(FilePath path, Access access) {
  if (!standard_descriptors_held_) return {ErrorCode::too_many_files};
  Slot& slot = slot_for(path);
  if (slot.end.error != ErrorCode::none) return {slot.end.error};
  // A folder opens read-only on POSIX; DOS refuses it.
  if (slot.end.name.empty()) return {ErrorCode::access_error};
  return open_in_folder(slot, flags_for(access));
}

// The last name opened in its held folder. The message base file is opened
// once per area: one open, one look at its identity. Should it have been
// replaced by a pipe or a terminal since, the open still does not wait and
// is refused all the same.
OpenResult PosixFileSystem::open_in_folder(Slot& slot, int flags) {
  const int fd = calls_.open_at(slot.end.folder.fd(), slot.end.name.c_str(), flags);
  if (fd < 0) return {refusal_of_missing(slot, -fd)};
  FileFacts file;
  ErrorCode refused = ErrorCode::none;
  if (const int error =
          calls_.facts(fd, slot.pinned ? FactsWanted::identity : FactsWanted::all, file);
      error != 0) {
    refused = error_from_errno(-error);
  } else if (slot.pinned) {
    if (identity_of(file) != slot.file) refused = ErrorCode::access_error;
  } else {
    refused = check_first_open(slot, file);
  }
  if (refused == ErrorCode::none) refused = check_opened(fd, flags, file);
  if (refused != ErrorCode::none) {
    static_cast<void>(calls_.close(fd));
    return {refused};
  }
  if (!slot.pinned) {
    slot.pinned = true;
    slot.file = identity_of(file);
  }
  opened_ = {fd, S_ISREG(file.mode), file.size};
  return {ErrorCode::none, FileHandle{fd}};
}

// At the path's first open: the file the walk found there, or one made
// since in the held folder, given its name there by no other user.
ErrorCode PosixFileSystem::check_first_open(const Slot& slot, const FileFacts& file) {
  if (slot.end.exists) {
    return identity_of(file) == identity_of(slot.end.file) ? ErrorCode::none
                                                           : ErrorCode::access_error;
  }
  if (!S_ISREG(file.mode) || file.links <= 1) return ErrorCode::none;
  FileFacts folder;
  if (calls_.facts(slot.end.folder.fd(), FactsWanted::all, folder) != 0 ||
      linked_by_another_user(folder, file, calls_.user())) {
    return ErrorCode::access_error;
  }
  return ErrorCode::none;
}

// Why the name in the held folder could not be opened.
ErrorCode PosixFileSystem::refusal_of_missing(const Slot& slot, int open_error) {
  if (open_error == ENOENT && slot.pinned) {
    // The folder itself removed is a folder of the path that is not there;
    // else the file the path stands for has gone.
    FileFacts folder;
    const bool folder_gone =
        calls_.facts(slot.end.folder.fd(), FactsWanted::all, folder) == 0 && folder.links == 0;
    return folder_gone ? ErrorCode::path_not_found : ErrorCode::access_error;
  }
  // A link put where the file was.
  if (open_error == ELOOP) return ErrorCode::access_error;
  if (open_error == ENXIO) {
    // A FIFO without a reader refuses a write-only open that may not wait,
    // and a socket any open: both are files that cannot be written at an
    // offset, not a missing device.
    const int fd = calls_.open_at(slot.end.folder.fd(), slot.end.name.c_str(), O_PATH | O_NOFOLLOW);
    FileFacts file;
    const bool is_pipe_or_socket = fd >= 0 && calls_.facts(fd, FactsWanted::identity, file) == 0 &&
                                   (S_ISFIFO(file.mode) || S_ISSOCK(file.mode));
    if (fd >= 0) static_cast<void>(calls_.close(fd));
    if (is_pipe_or_socket) return ErrorCode::access_error;
  }
  return error_from_errno(open_error);
}

// Records are read and written at an offset: a pipe, a socket or a terminal
// cannot do that and is refused at once, while a device that can (such as
// the null device) is a file like any other. A folder opens read-only on
// POSIX; DOS refuses it.
ErrorCode PosixFileSystem::check_opened(int fd, int flags, const FileFacts& file) {
  if (S_ISREG(file.mode)) return ErrorCode::none;
  // A block device is a disk: records written at its offsets would land on
  // whatever the disk holds there.
  if (S_ISDIR(file.mode) || S_ISFIFO(file.mode) || S_ISSOCK(file.mode) || S_ISBLK(file.mode) ||
      S_ISLNK(file.mode)) {
    return ErrorCode::access_error;
  }
  if (!calls_.seekable(fd)) return ErrorCode::access_error;
  // Reads and writes of a device may wait, as they would for any program.
  if (const int error = calls_.set_status_flags(fd, flags & ~(O_NONBLOCK | O_NOFOLLOW));
      error != 0) {
    return error_from_errno(-error);
  }
  return ErrorCode::none;
}

ErrorCode PosixFileSystem::create(FilePath path) {
  if (!standard_descriptors_held_) return ErrorCode::too_many_files;
  Slot& slot = slot_for(path);
  if (slot.end.error != ErrorCode::none) return slot.end.error;
  // A folder, there after all: the open that follows decides.
  if (slot.end.name.empty()) return ErrorCode::none;
  const int folder = slot.end.folder.fd();
  const char* name = slot.end.name.c_str();
  if (!slot.pinned) {
    // The new name goes into the held folder, never through a link, never
    // over a file that is there.
    const int fd = calls_.open_at(
        folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0) {
      static_cast<void>(calls_.close(fd));
      return ErrorCode::none;
    }
    if (fd != -EEXIST) return error_from_errno(-fd);
  }
  // There already, or made by another program meanwhile: a plain file is
  // taken as found (the open that follows decides), a link never. The file
  // this run opened, gone, is never made again: it would hold zero bytes
  // where the records written before were.
  const int found = calls_.open_at(folder, name, O_PATH | O_NOFOLLOW);
  FileFacts file;
  const bool taken =
      found >= 0 && calls_.facts(found, FactsWanted::identity, file) == 0 && !S_ISLNK(file.mode);
  if (found >= 0) static_cast<void>(calls_.close(found));
  return taken ? ErrorCode::none : ErrorCode::access_error;
}

// Create and its check share the walk and every refusal before the open
// that creates; the check then asks whether the folder would take the name,
// with the effective ids, as that open would.
ErrorCode PosixFileSystem::check_create(FilePath path) {
  if (!standard_descriptors_held_) return ErrorCode::too_many_files;
  Slot& slot = slot_for(path);
  if (slot.end.error != ErrorCode::none) return slot.end.error;
  if (slot.end.exists || slot.end.name.empty()) return ErrorCode::none;
  // The file this run opened has gone: made again, it would hold zero
  // bytes where the records written before were.
  if (slot.pinned) return ErrorCode::access_error;
  if (const int refused = calls_.may_create_in(slot.end.folder.fd()); refused != 0) {
    return error_from_errno(-refused);
  }
  // The descriptor the create takes for the new file, asked of the host as
  // the create takes it, and given back at once.
  const int probe = calls_.open_at(slot.end.folder.fd(), ".", O_PATH | O_DIRECTORY);
  if (probe < 0) return error_from_errno(-probe);
  calls_.close(probe);
  return ErrorCode::none;
}

FoundFile PosixFileSystem::find(FilePath path) {
  const Slot& slot = slot_for(path);
  FoundFile found;
  found.error = slot.end.error;
  found.host_name = slot.end.host_name;
  found.is_folder = slot.end.exists && S_ISDIR(slot.end.file.mode);
  found.refused_link = slot.end.refused_link;
  found.refused_link_target = slot.end.refused_target;
  return found;
}

TransferResult PosixFileSystem::read_at(FileHandle file, std::uint64_t offset,
                                        std::span<std::uint8_t> buffer) {
  TransferResult result;
  const int fd = static_cast<int>(file.value);
  while (result.bytes < buffer.size()) {
    const ssize_t n = robust_pread(fd, buffer.data() + result.bytes, buffer.size() - result.bytes,
                                   static_cast<off_t>(offset + result.bytes));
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
  FileFacts facts;
  if (const int error = calls_.facts(static_cast<int>(file.value), FactsWanted::identity, facts);
      error != 0) {
    return {error_from_errno(-error)};
  }
  return {ErrorCode::none, facts.size};
}

ErrorCode PosixFileSystem::sync(FileHandle file) {
  // The records and the file's size; its times may follow later.
  const int fd = static_cast<int>(file.value);
  if (robust_fdatasync(fd) == 0) return ErrorCode::none;
  const int sync_error = errno;
  if (sync_error == EINVAL || sync_error == ENOTSUP || sync_error == EOPNOTSUPP ||
      sync_error == ENOSYS) {
    // A device such as the null device has nothing a sync could make more
    // durable: every write to it has already gone where it goes. A regular
    // file does, and a file system that cannot sync it may still hold the
    // records.
    FileFacts facts;
    if (calls_.facts(fd, FactsWanted::identity, facts) == 0 && !S_ISREG(facts.mode)) {
      return ErrorCode::none;
    }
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
  const int error = calls_.close(static_cast<int>(file.value));
  return error == 0 || error == -EINTR ? ErrorCode::none : error_from_errno(-error);
}

}  // namespace tolka
