// DOS-style path texts on a POSIX file system, the way a DOS environment on
// a Unix disk sees them: "\" and "/" both separate names, empty names are
// skipped, a leading separator starts at the root, and each name is found as
// typed, else upper-cased, else without regard to ASCII case. A drive prefix
// names a device this host does not have.
#pragma once

#include <string>

#include "errors/error_code.h"
#include "platform/file_system.h"

namespace tolka {

struct ResolvedPath {
  ErrorCode error = ErrorCode::none;
  std::string host_path;
  // False when the last name matched nothing: host_path then spells it as
  // typed, ready to be created. On an error past the drive check,
  // host_path is the whole path as typed.
  bool exists = false;
  bool is_folder = false;
};

// The one lookup of a path on the host, for every open, create and find.
// The whole path as typed is tried first: names that already match need no
// listing. A folder that may be entered but not listed is no error: its
// names are taken as typed.
ResolvedPath resolve_dos_path(FilePath path);

}  // namespace tolka
