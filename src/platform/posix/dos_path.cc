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
// Empty when nothing matches.
std::string find_name_ignoring_case(const std::string& directory, std::string_view name,
                                    ErrorCode& error) {
  error = ErrorCode::none;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                          closedir);
  if (!dir) {
    error = error_from_errno(errno);
    return {};
  }
  std::string best;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (!equal_ignoring_case(candidate, name)) continue;
    if (candidate == name) return std::string(candidate);
    if (best.empty() || candidate < best) best = candidate;
  }
  return best;
}

}  // namespace

bool has_drive_prefix(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void spell_for_host(std::string_view dos_path, std::string& host_path) {
  host_path.assign(dos_path);
  for (char& c : host_path) {
    if (is_separator(c)) c = '/';
  }
}

ResolvedPath resolve_dos_path(std::string_view dos_path) {
  ResolvedPath result;
  if (has_drive_prefix(dos_path)) {
    result.error = ErrorCode::device_unavailable;
    return result;
  }
  const std::vector<std::string_view> names = names_of(dos_path);
  std::string current = !dos_path.empty() && is_separator(dos_path[0]) ? "/" : "";
  if (names.empty()) {
    // Only separators, or nothing: no file name at all.
    result.error = ErrorCode::bad_file_name;
    return result;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    std::string path = joined(current, names[i]);
    struct stat info {};
    bool found = ::stat(path.c_str(), &info) == 0;
    if (!found) {
      if (errno != ENOENT) {
        const ErrorCode error = error_from_errno(errno);
        result.error = error == ErrorCode::file_not_found ? ErrorCode::path_not_found : error;
        return result;
      }
      ErrorCode error;
      const std::string match = find_name_ignoring_case(current, names[i], error);
      if (error != ErrorCode::none) {
        result.error = error == ErrorCode::file_not_found ? ErrorCode::path_not_found : error;
        return result;
      }
      if (!match.empty()) {
        path = joined(current, match);
        found = ::stat(path.c_str(), &info) == 0;
      }
    }
    if (!last && (!found || !S_ISDIR(info.st_mode))) {
      result.error = ErrorCode::path_not_found;
      return result;
    }
    current = std::move(path);
    result.exists = found;
  }
  result.host_path = std::move(current);
  return result;
}

}  // namespace tolka
