// The one lookup of a DOS-style path on a POSIX host, name by name over
// folders held open, so that nothing renamed or swapped on the way can lead
// it elsewhere between a check and its use.
//
// Names: "\" and "/" both separate them, empty names are skipped, a leading
// separator starts at the root, and each typed name is found as typed, else
// upper-cased, else without regard to ASCII case (the exact spelling
// winning, else the first in byte order). A folder that may be entered but
// not listed is no error: its names are taken as typed. A drive prefix names
// a device this host does not have.
//
// Each name is opened relative to the folder held before it, never
// following a link; a link's owner and text come from that same descriptor,
// and its text is walked the same way (its names exactly as written). A link
// is followed when root or the process's user made it and no other user can
// write the folder holding it; else only when what the walk reaches at its
// end is a file or folder of the link's maker (who could reach it anyway).
// A link on the process file system (/proc, whose links stand for other
// processes' files and namespaces) is never followed, nor is one whose text
// leads into it. A regular file with more than one name is refused when it
// belongs neither to the owner of its folder nor, in a folder no other user
// can write, to the process's user: another user may have linked it there.
#pragma once

#include <string>

#include "errors/error_code.h"
#include "platform/file_system.h"
#include "platform/posix/path_calls.h"

namespace tolka {

// A folder held open for the whole lookup or the whole run; the current
// folder is held as AT_FDCWD, which no rename can move.
class HeldFolder {
 public:
  HeldFolder() = default;
  HeldFolder(PathCalls& calls, int fd) : calls_(&calls), fd_(fd) {}
  ~HeldFolder() { release(); }
  HeldFolder(HeldFolder&& other) noexcept : calls_(other.calls_), fd_(other.fd_) {
    other.fd_ = current;
  }
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  int fd() const { return fd_; }

 private:
  static constexpr int current = -100;  // AT_FDCWD
  void release();

  PathCalls* calls_ = nullptr;
  int fd_ = current;
};

// Where a path leads.
struct PathEnd {
  ErrorCode error = ErrorCode::none;
  // The folder the last name lies in, held.
  HeldFolder folder;
  // The last name as the folder spells it; where nothing is found, as
  // typed, ready to be created. Empty when the path names a folder itself
  // ("\", "X\.").
  std::string name;
  bool exists = false;
  FileFacts file;  // of the last name, when it exists
  // The path as the user may be shown it: as typed, or with each name as
  // the host spells it. Set even on an error.
  std::string host_name;
  // A link that was refused, as a path with the links before it followed,
  // and its text; empty when none was.
  std::string refused_link;
  std::string refused_target;
};

PathEnd walk_path(PathCalls& calls, FilePath path);

// Whether only root or the user can add, rename or remove the folder's
// names: a folder of theirs that no one else may write, or whose sticky bit
// keeps others' hands off names that are not their own.
bool only_trusted_users_change(const FileFacts& folder, uid_t user);

// Whether a file found in a folder may have been given its name there by
// another user, as a second name of a file that is not theirs.
bool linked_by_another_user(const FileFacts& folder, const FileFacts& file, uid_t user);

}  // namespace tolka
