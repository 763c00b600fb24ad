#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/posix/path_calls.h"
#include "platform/posix/robust_calls.h"

namespace tolka {
namespace {

// The process file system's magic number, as statfs gives it.
constexpr long process_file_system = 0x9fa0;

int failed() { return -errno; }

FileFacts facts_of(const struct stat& info) {
  return {info.st_mode, info.st_uid, static_cast<std::uint64_t>(info.st_nlink),
          info.st_dev,  info.st_ino, static_cast<std::uint64_t>(info.st_size)};
}

class SystemPathCalls final : public PathCalls {
 public:
  int open_at(int folder, const char* name, int flags, mode_t mode) override {
    const int fd = robust_openat(folder, name, flags | O_CLOEXEC, mode);
    return fd >= 0 ? fd : failed();
  }

  int facts(int fd, FactsWanted wanted, FileFacts& out) override {
    // statx with no timestamps in its mask: fstat reads them, which makes
    // the next write to the file update them again.
    unsigned mask = STATX_TYPE | STATX_INO | STATX_SIZE;
    if (wanted == FactsWanted::all) mask |= STATX_MODE | STATX_UID | STATX_NLINK;
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, mask, &info) == 0 &&
        (info.stx_mask & mask) == mask) {
      out = {static_cast<mode_t>(info.stx_mode),
             static_cast<uid_t>(info.stx_uid),
             info.stx_nlink,
             makedev(info.stx_dev_major, info.stx_dev_minor),
             static_cast<ino_t>(info.stx_ino),
             info.stx_size};
      return 0;
    }
    // Whatever made statx fail (an old kernel, a seccomp filter, an
    // emulator), fstat gives the same facts.
    struct stat fallback {};
    if (::fstatat(fd, "", &fallback, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) return failed();
    out = facts_of(fallback);
    return 0;
  }

  int link_text(int fd, std::span<char> buffer) override {
    const ssize_t length = ::readlinkat(fd, "", buffer.data(), buffer.size());
    return length >= 0 ? static_cast<int>(length) : failed();
  }

  bool on_process_file_system(int fd) override {
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 && info.f_type == process_file_system;
  }

  int each_name(int folder, const std::function<void(std::string_view)>& name) override {
    const int fd = robust_openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be searched but not listed has no names to give:
    // only a name spelled as it stands can be found there.
    if (fd < 0) return errno == EACCES ? 0 : failed();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
      const int error = errno;
      ::close(fd);
      return -error;
    }
    for (;;) {
      // readdir tells the end of the listing from a failure only by errno.
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) break;
      name(entry->d_name);
    }
    return errno != 0 ? failed() : 0;
  }

  int may_create_in(int folder) override {
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return failed();
    // A file system that counts its files and has none left (one without
    // such a count shows none at all).
    struct statvfs space {};
    if (::fstatvfs(folder, &space) == 0 && space.f_files > 0 && space.f_favail == 0) {
      return -ENOSPC;
    }
    return 0;
  }

  bool seekable(int fd) override { return !(::lseek(fd, 0, SEEK_CUR) < 0 && errno == ESPIPE); }

  int set_status_flags(int fd, int flags) override {
    return ::fcntl(fd, F_SETFL, flags) == 0 ? 0 : failed();
  }

  int close(int fd) override { return ::close(fd) == 0 ? 0 : failed(); }

  uid_t user() override { return ::geteuid(); }
};

}  // namespace

PathCalls& system_path_calls() {
  static SystemPathCalls calls;
  return calls;
}

}  // namespace tolka
