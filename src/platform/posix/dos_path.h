// DOS-style path texts on a POSIX file system, the way a DOS environment on
// a Unix disk sees them: "\" and "/" both separate names, empty names are
// skipped, a leading separator starts at the root, and each name is found as
// it was typed, else upper-cased, else without regard to ASCII case. A drive
// prefix names a device this host does not have.
#pragma once

#include <string>
#include <string_view>

#include "errors/error_code.h"
#include "platform/file_system.h"

namespace tolka {

// Whether the path starts with a drive letter and a colon, as in "C:\DATA".
bool has_drive_prefix(std::string_view dos_path);

// The path with its separators turned into "/", nothing looked up, stored in
// host_path (whose capacity is reused).
void spell_for_host(std::string_view dos_path, std::string& host_path);

struct ResolvedPath {
  ErrorCode error = ErrorCode::none;
  std::string host_path;
  // False when the last name matched nothing: host_path then spells it as
  // typed, ready to be created.
  bool exists = false;
};

// A folder that may be entered but not listed is no error: its names are
// taken as typed.
ResolvedPath resolve_dos_path(FilePath path);

}  // namespace tolka
