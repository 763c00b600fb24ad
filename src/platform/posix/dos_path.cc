#include "platform/posix/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/posix/posix_errors.h"

namespace tolka {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Whether the path starts with a drive letter and a colon, as in "C:\DATA".
bool has_drive_prefix(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The path with its separators turned into "/", nothing looked up.
std::string spelled_for_host(std::string_view path) {
  std::string host_path(path);
  for (char& c : host_path) {
    if (is_separator(c)) c = '/';
  }
  return host_path;
}

std::vector<std::string_view> names_of(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && is_separator(path[i])) ++i;
    std::size_t end = i;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (end > i) names.push_back(path.substr(i, end - i));
    i = end;
  }
  return names;
}

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// The name in the directory that equals name without regard to ASCII case:
// the exact spelling when present, else the first match in byte order.
// Empty when nothing matches or when the directory may not be listed. A
// listing that breaks off (a failing disk, a stale network share) is an error
// of its own: the name may well be among the entries never seen.
std::string find_name_ignoring_case(const std::string& directory, std::string_view name,
                                    ErrorCode& error) {
  error = ErrorCode::none;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) {
    if (errno != EACCES) error = error_from_errno(errno);
    return {};
  }
  std::string best;
  for (;;) {
    // readdir tells the end of the listing from a failure only by errno.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;
    const std::string_view candidate(entry->d_name);
    if (!equal_ignoring_case(candidate, name)) continue;
    if (candidate == name) return std::string(candidate);
    if (best.empty() || candidate < best) best = candidate;
  }
  if (errno != 0) {
    error = error_from_errno(errno);
    return {};
  }
  return best;
}

// Where a name of a path was not found.
ErrorCode missing_on_the_way(ErrorCode error) {
  return error == ErrorCode::file_not_found ? ErrorCode::path_not_found : error;
}

// Fills in found when host_path leads to a file; errno tells why not.
bool stat_name(const std::string& host_path, ResolvedPath& found) {
  struct stat info {};
  if (::stat(host_path.c_str(), &info) != 0) return false;
  found.host_path = host_path;
  found.exists = true;
  found.is_folder = S_ISDIR(info.st_mode);
  return true;
}

// One name inside the folder: as typed, then upper-cased, then without
// regard to case. Where nothing is found, host_path is the typed spelling.
ResolvedPath find_name(const std::string& folder, std::string_view typed, std::string_view dos) {
  ResolvedPath found;
  found.host_path = joined(folder, typed);
  if (stat_name(found.host_path, found)) return found;
  if (errno == ENOENT && dos != typed && stat_name(joined(folder, dos), found)) return found;
  if (errno != ENOENT) {
    found.error = missing_on_the_way(error_from_errno(errno));
    return found;
  }
  const std::string match = find_name_ignoring_case(folder, dos, found.error);
  found.error = missing_on_the_way(found.error);
  if (found.error == ErrorCode::none && !match.empty()) stat_name(joined(folder, match), found);
  return found;
}

// Name by name from the start of the path.
ResolvedPath walk_names(FilePath path, const std::vector<std::string_view>& names) {
  ResolvedPath result;
  std::string current = !path.dos.empty() && is_separator(path.dos[0]) ? "/" : "";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Upper-casing moves no character: the typed name stands where the
    // upper-cased one does.
    const auto at = static_cast<std::size_t>(names[i].data() - path.dos.data());
    ResolvedPath found = find_name(current, path.typed.substr(at, names[i].size()), names[i]);
    if (found.error != ErrorCode::none) return found;
    if (i + 1 < names.size() && !found.is_folder) return {ErrorCode::path_not_found};
    current = std::move(found.host_path);
    result.exists = found.exists;
    result.is_folder = found.is_folder;
  }
  result.host_path = std::move(current);
  return result;
}

}  // namespace

ResolvedPath resolve_dos_path(FilePath path) {
  ResolvedPath found;
  if (has_drive_prefix(path.dos)) {
    found.error = ErrorCode::device_unavailable;
    return found;
  }
  std::string as_typed = spelled_for_host(path.typed);
  const std::vector<std::string_view> names = names_of(path.dos);
  if (stat_name(as_typed, found)) return found;
  if (errno != ENOENT) {
    found.error = error_from_errno(errno);
  } else if (names.empty()) {
    // Nothing, or only separators: no file name at all.
    found.error = ErrorCode::bad_file_name;
  } else {
    found = walk_names(path, names);
  }
  if (found.error != ErrorCode::none) return {found.error, std::move(as_typed)};
  return found;
}

}  // namespace tolka
