// The system calls the POSIX file system makes on names and descriptors,
// behind one interface so that the rules built on them (which links are
// followed, which files are refused, which file a path stays pinned to) can
// be tried on a made-up tree of owners, kinds, link texts and folder modes,
// without root. Each call answers with a descriptor or a count, or with
// -errno; none retries, waits or follows a name on its own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace tolka {

// What a descriptor's file is, as far as the walk and the pin ask.
struct FileFacts {
  mode_t mode = 0;  // kind and permission bits
  uid_t owner = 0;
  std::uint64_t links = 0;  // its names
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
};

// Which facts a call asks for: the pin asks for no more than it compares,
// since reading a file's times makes its next write dirty them again.
enum class FactsWanted {
  identity,  // kind, device, inode and size
  all,       // and its owner, mode and names
};

class PathCalls {
 public:
  virtual ~PathCalls() = default;

  // openat(folder, name, flags | O_CLOEXEC, mode); folder may be AT_FDCWD.
  virtual int open_at(int folder, const char* name, int flags, mode_t mode = 0) = 0;
  // The file a descriptor stands for (a link itself, for a descriptor of a
  // link), never followed.
  virtual int facts(int fd, FactsWanted wanted, FileFacts& out) = 0;
  // The text of the link a descriptor stands for.
  virtual int link_text(int fd, std::span<char> buffer) = 0;
  // Whether the descriptor lies on the process file system, where links
  // stand for other processes' files and folders.
  virtual bool on_process_file_system(int fd) = 0;
  // Each name in the folder, "." and ".." included; none, and no error, for
  // a folder this process may not list. A listing refused or broken off
  // part-way is an error.
  virtual int each_name(int folder, const std::function<void(std::string_view)>& name) = 0;
  // Whether a name could be made in the folder by this process: 0, or why not.
  virtual int may_create_in(int folder) = 0;
  // Reads and writes at an offset can be made (not a pipe or a terminal).
  virtual bool seekable(int fd) = 0;
  virtual int set_status_flags(int fd, int flags) = 0;
  // Not retried on EINTR: the descriptor is gone either way.
  virtual int close(int fd) = 0;
  // The effective user of the process.
  virtual uid_t user() = 0;
};

// The host's own calls.
PathCalls& system_path_calls();

}  // namespace tolka
