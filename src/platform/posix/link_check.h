// Symbolic links on the way to a file, followed only where no other user
// could have chosen the file through them: a link is followed when root or
// the process's own user made it, or when it leads to a file or folder of
// the user who made it (who could write there anyway). A link another user
// planted towards someone else's file, or towards nothing, is refused.
#pragma once

#include <sys/types.h>

#include <string>

#include "errors/error_code.h"

namespace tolka {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct CheckedPath {
  ErrorCode error = ErrorCode::none;
  // The path with every link replaced by where it leads: no name in it is a
  // link.
  std::string real_path;
  bool exists = false;       // whether its last name is there
  FileIdentity file;         // of the last name, when it exists
  FileIdentity folder;       // of the folder the last name lies in
  std::string refused_link;  // the link that was refused, and its target
  std::string refused_target;
};

CheckedPath check_links(const std::string& host_path);

}  // namespace tolka
