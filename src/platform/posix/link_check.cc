/*
 * Resolves a host path one name at a time with lstat, so that a link is noticed before anything
 * goes through it. The names still to visit wait in a queue, while the part already walked is kept
 * as a text without links. A link's target goes to the front of that queue, so its own names,
 * further links included, pass the same checks. The walk ends at the last name, at the first error
 * or at a refused link, and gives back the real path with the identities a later open can compare.
 */
#include "platform/posix/link_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>

#include "platform/posix/posix_errors.h"

namespace tolka {
namespace {

// The host's own limit on links followed in one lookup.
constexpr int most_links = 40;

// Empty names vanish and order is kept: with "b" still queued, a link to "x/y" put at the front
// leaves x, y, b.
void push_names(std::string_view path, std::deque<std::string>& names, bool at_front) {
  std::deque<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    std::size_t end = i;
    while (end < path.size() && path[end] != '/') ++end;
    if (end > i) parts.emplace_back(path.substr(i, end - i));
    i = end;
  }
  if (at_front) {
    names.insert(names.begin(), parts.begin(), parts.end());
  } else {
    names.insert(names.end(), parts.begin(), parts.end());
  }
}

std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// The folder above a path without links, taken by its text alone.
void go_up(std::string& folder) {
  if (folder == "/") return;
  const std::size_t slash = folder.find_last_of('/');
  const std::string_view last = slash == std::string::npos
                                    ? std::string_view(folder)
                                    : std::string_view(folder).substr(slash + 1);
  // A relative path with nothing left to drop grows instead: "" becomes "..", and ".." becomes
  // "../..".
  if (folder.empty() || last == "..") {
    folder = joined(folder, "..");
  } else if (slash == std::string::npos) {
    folder.clear();
  } else {
    // The root keeps its slash: "/a" becomes "/", while "/a/b" becomes "/a".
    folder.erase(slash == 0 ? 1 : slash);
  }
}

FileIdentity identity_of(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// Whether a link may be followed: made by root or by this process's user,
// or leading to something its maker owns.
bool may_follow(const std::string& link, const struct stat& link_info) {
  if (link_info.st_uid == 0 || link_info.st_uid == ::geteuid()) return true;
  struct stat target {};
  // stat goes to the end of a chain of links, so the owner of the final file counts; a dangling
  // link fails here.
  return ::stat(link.c_str(), &target) == 0 && target.st_uid == link_info.st_uid;
}

}  // namespace

CheckedPath check_links(const std::string& host_path) {
  CheckedPath result;
  std::deque<std::string> names;
  push_names(host_path, names, false);
  // An empty folder stands for the current directory.
  std::string folder = host_path.starts_with('/') ? "/" : "";
  int links = 0;
  bool names_a_folder = false;  // the last link's target ends in "/"
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (name == ".") continue;
    if (name == "..") {
      go_up(folder);
      continue;
    }
    const std::string candidate = joined(folder, name);
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0) {
      // Only the last name may be missing; exists then stays false and the path can be created.
      if (errno == ENOENT && last) {
        // A link to "name/" leads to a folder, which no open creates.
        if (names_a_folder) {
          result.error = error_from_errno(EISDIR);
          return result;
        }
        result.real_path = candidate;
        struct stat folder_info {};
        if (::stat(folder.empty() ? "." : folder.c_str(), &folder_info) == 0) {
          result.folder = identity_of(folder_info);
        }
        return result;
      }
      result.error = errno == ENOENT ? ErrorCode::path_not_found : error_from_errno(errno);
      return result;
    }
    if (S_ISLNK(info.st_mode)) {
      char target[PATH_MAX];
      const ssize_t length = ::readlink(candidate.c_str(), target, sizeof target);
      if (length < 0) {
        result.error = error_from_errno(errno);
        return result;
      }
      // Counted over the whole walk, so links that lead in a circle end at the 41st.
      if (++links > most_links) {
        result.error = error_from_errno(ELOOP);
        return result;
      }
      if (!may_follow(candidate, info)) {
        result.error = ErrorCode::access_error;
        result.refused_link = candidate;
        result.refused_target.assign(target, static_cast<std::size_t>(length));
        return result;
      }
      const std::string_view text(target, static_cast<std::size_t>(length));
      // A relative target continues from the folder that holds the link, which is still the
      // current one.
      if (text.starts_with('/')) folder.assign(1, '/');
      if (last) names_a_folder = text.ends_with('/');
      push_names(text, names, true);
      continue;
    }
    if (!last) {
      if (!S_ISDIR(info.st_mode)) {
        result.error = error_from_errno(ENOTDIR);
        return result;
      }
      folder = candidate;
      // Reached only by a real directory, which keeps folder free of links.
      continue;
    }
    struct stat folder_info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folder_info) == 0) {
      result.folder = identity_of(folder_info);
    }
    result.real_path = candidate;
    result.exists = true;
    // lstat's identity is the file's own here, since links were handled above; open_resolving has
    // it compared with the descriptor it opens.
    result.file = identity_of(info);
    return result;
  }
  // A path that ends in "." or "..": the folder it names.
  result.real_path = folder.empty() ? "." : folder;
  struct stat info {};
  if (::stat(result.real_path.c_str(), &info) != 0) {
    result.error = error_from_errno(errno);
    return result;
  }
  result.exists = true;
  result.file = identity_of(info);
  return result;
}

}  // namespace tolka
