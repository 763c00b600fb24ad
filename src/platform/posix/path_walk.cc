#include "platform/posix/path_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/posix/posix_errors.h"

namespace tolka {

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    release();
    calls_ = other.calls_;
    fd_ = other.fd_;
    other.fd_ = current;
  }
  return *this;
}

void HeldFolder::release() {
  if (fd_ >= 0 && calls_ != nullptr) static_cast<void>(calls_->close(fd_));
  fd_ = current;
}

namespace {

// The host's own limit on links followed in one lookup.
constexpr int most_links = 40;

// How every name on the way is opened: as itself, a link included.
constexpr int looking = O_PATH | O_NOFOLLOW;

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

void append_name(std::string& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(name);
}

// The folder above a path without links, taken by its text alone.
void go_up(std::string& folder) {
  if (folder == "/") return;
  const std::size_t slash = folder.find_last_of('/');
  const std::string_view last = slash == std::string::npos
                                    ? std::string_view(folder)
                                    : std::string_view(folder).substr(slash + 1);
  if (folder.empty() || last == ".." || last == ".") {
    append_name(folder, "..");
  } else if (slash == std::string::npos) {
    folder.clear();
  } else {
    folder.erase(slash == 0 ? 1 : slash);
  }
}

bool is_link(const FileFacts& facts) { return S_ISLNK(facts.mode); }
bool is_folder(const FileFacts& facts) { return S_ISDIR(facts.mode); }

// One name still to walk: a typed one (found by the case rule, its DOS
// spelling beside it) or one of a link's text (found as written).
struct Name {
  std::string_view text;
  std::string_view dos;
  bool typed = false;
};

// The names of a link's text, found as written.
std::vector<Name> names_of_link(std::string_view text) {
  std::vector<Name> names;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == '/') ++i;
    std::size_t stop = i;
    while (stop < text.size() && text[stop] != '/') ++stop;
    if (stop > i) names.push_back({text.substr(i, stop - i), {}, false});
    i = stop;
  }
  return names;
}

// A link followed although another user could have put it where it is:
// what the walk reaches at its end must be its maker's.
struct UntrustedLink {
  uid_t maker = 0;
  std::string path;
  std::string text;
};

class Walk {
 public:
  Walk(PathCalls& calls, FilePath path) : calls_(calls), path_(path) {}
  PathEnd run();

 private:
  bool start(PathEnd& end);
  // Each returns false once the walk has ended (end then tells how).
  bool step(const Name& name, bool last, PathEnd& end);
  bool step_in_place(const Name& name, bool last, PathEnd& end);
  void end_at_folder(PathEnd& end);
  bool dead_end(int error, PathEnd& end);
  bool follow_link(int fd, const FileFacts& link, const std::string& link_path, bool last,
                   PathEnd& end);
  void finish(std::string name, bool exists, const FileFacts& file, PathEnd& end);

  int open_name(const Name& name, std::string& spelled);
  int find_ignoring_case(std::string_view name, std::string& match);
  bool enter_root(PathEnd& end);
  const FileFacts* folder_facts();
  bool folder_is_safe();
  bool refuse_process_files(int fd, PathEnd& end);
  void fail(int error, PathEnd& end) { end.error = error_from_errno(error); }
  void refuse(const std::string& link, const std::string& text, PathEnd& end);

  PathCalls& calls_;
  const FilePath path_;
  std::deque<Name> names_;
  std::deque<std::string> link_texts_;  // the storage of the names from links
  HeldFolder folder_;
  FileFacts folder_facts_;
  bool folder_facts_known_ = false;
  std::string real_path_;        // the held folder as a path with its links followed
  std::string shown_;            // the typed names as the host spells them
  bool as_typed_ = true;         // every typed name found with its typed spelling
  bool must_be_folder_ = false;  // the last link's text ends in "/"
  int links_ = 0;
  std::vector<UntrustedLink> untrusted_;
  bool through_link_ = false;
  UntrustedLink followed_;  // the last link followed, for a refusal into /proc
};

PathEnd Walk::run() {
  PathEnd end;
  if (start(end)) {
    while (!names_.empty()) {
      const Name name = names_.front();
      names_.pop_front();
      if (!step(name, names_.empty(), end)) break;
    }
  }
  if (end.error != ErrorCode::none) {
    end.host_name = spelled_for_host(path_.typed);
    end.folder = HeldFolder();
    end.exists = false;
  }
  return end;
}

bool Walk::start(PathEnd& end) {
  if (has_drive_prefix(path_.dos)) {
    end.error = ErrorCode::device_unavailable;
    return false;
  }
  std::size_t i = 0;
  while (i < path_.dos.size()) {
    while (i < path_.dos.size() && is_separator(path_.dos[i])) ++i;
    std::size_t stop = i;
    while (stop < path_.dos.size() && !is_separator(path_.dos[stop])) ++stop;
    // Upper-casing moves no character: the typed name stands where the
    // upper-cased one does.
    if (stop > i) {
      names_.push_back({path_.typed.substr(i, stop - i), path_.dos.substr(i, stop - i), true});
    }
    i = stop;
  }
  const bool from_root = !path_.dos.empty() && is_separator(path_.dos[0]);
  if (from_root) {
    if (!enter_root(end)) return false;
    shown_.assign(1, '/');
  }
  if (names_.empty()) {
    if (!from_root) {
      // Nothing, or only separators: no file name at all.
      end.error = ErrorCode::bad_file_name;
      return false;
    }
    end_at_folder(end);
    return false;
  }
  return true;
}

bool Walk::enter_root(PathEnd& end) {
  const int root = calls_.open_at(AT_FDCWD, "/", looking | O_DIRECTORY);
  if (root < 0) {
    fail(-root, end);
    return false;
  }
  folder_ = HeldFolder(calls_, root);
  folder_facts_known_ = false;
  real_path_.assign(1, '/');
  return true;
}

const FileFacts* Walk::folder_facts() {
  if (!folder_facts_known_) {
    if (calls_.facts(folder_.fd(), FactsWanted::all, folder_facts_) != 0) return nullptr;
    folder_facts_known_ = true;
  }
  return &folder_facts_;
}

bool Walk::folder_is_safe() {
  const FileFacts* folder = folder_facts();
  return folder != nullptr && only_trusted_users_change(*folder, calls_.user());
}

bool Walk::step(const Name& name, bool last, PathEnd& end) {
  if (name.text == "." || name.text == "..") return step_in_place(name, last, end);
  std::string spelled;
  const int fd = open_name(name, spelled);
  if (name.typed) append_name(shown_, fd == -ENOENT ? name.text : std::string_view(spelled));
  if (fd == -ENOENT && last) {
    if (must_be_folder_) {
      // A link to "name/" leads to a folder, which no open creates.
      fail(EISDIR, end);
    } else {
      finish(std::string(name.typed ? name.text : spelled), false, {}, end);
    }
    return false;
  }
  if (fd < 0) return dead_end(fd == -ENOENT ? ENOTDIR : -fd, end);
  HeldFolder entry(calls_, fd);
  FileFacts facts;
  if (const int error = calls_.facts(fd, FactsWanted::all, facts); error != 0) {
    fail(-error, end);
    return false;
  }
  std::string entry_path = real_path_;
  append_name(entry_path, spelled);
  if (is_link(facts)) return follow_link(fd, facts, entry_path, last, end);
  if (through_link_ && refuse_process_files(fd, end)) return false;
  if (last) {
    finish(std::move(spelled), true, facts, end);
    return false;
  }
  if (!is_folder(facts)) return dead_end(ENOTDIR, end);
  folder_ = std::move(entry);
  folder_facts_ = facts;
  folder_facts_known_ = true;
  real_path_ = std::move(entry_path);
  return true;
}

// "." stays in the held folder, ".." holds the one above it; as the last
// name, the path names that folder itself.
bool Walk::step_in_place(const Name& name, bool last, PathEnd& end) {
  if (name.typed) append_name(shown_, name.text);
  if (name.text == "..") {
    const int up = calls_.open_at(folder_.fd(), "..", looking | O_DIRECTORY);
    if (up < 0) {
      fail(-up, end);
      return false;
    }
    folder_ = HeldFolder(calls_, up);
    folder_facts_known_ = false;
    go_up(real_path_);
  }
  if (!last) return true;
  end_at_folder(end);
  return false;
}

void Walk::end_at_folder(PathEnd& end) {
  const FileFacts* folder = folder_facts();
  if (folder == nullptr) {
    fail(EACCES, end);
    return;
  }
  finish({}, true, *folder, end);
}

// A path that goes on past a name missing or not a folder: through a link
// another user made, that link led nowhere and is refused.
bool Walk::dead_end(int error, PathEnd& end) {
  if (untrusted_.empty()) {
    fail(error, end);
  } else {
    refuse(untrusted_.front().path, untrusted_.front().text, end);
  }
  return false;
}

// The name in the held folder: a typed one as typed, else upper-cased,
// else without regard to case; a link's as written.
int Walk::open_name(const Name& name, std::string& spelled) {
  spelled.assign(name.text);
  int fd = calls_.open_at(folder_.fd(), spelled.c_str(), looking);
  if (fd != -ENOENT || !name.typed) return fd;
  if (name.dos != name.text) {
    spelled.assign(name.dos);
    fd = calls_.open_at(folder_.fd(), spelled.c_str(), looking);
    if (fd != -ENOENT) {
      as_typed_ = false;
      return fd;
    }
  }
  std::string match;
  if (const int error = find_ignoring_case(name.dos, match); error != 0) return error;
  if (match.empty()) return -ENOENT;
  as_typed_ = false;
  spelled = std::move(match);
  return calls_.open_at(folder_.fd(), spelled.c_str(), looking);
}

// The name in the held folder that equals name without regard to ASCII
// case: the exact spelling when present, else the first match in byte
// order; empty when nothing matches or when the folder may not be listed.
// A listing that breaks off (a failing disk, a stale network share) is an
// error of its own: the name may well be among the entries never seen.
int Walk::find_ignoring_case(std::string_view name, std::string& match) {
  bool exact = false;
  const int error = calls_.each_name(folder_.fd(), [&](std::string_view candidate) {
    if (exact || !equal_ignoring_case(candidate, name)) return;
    exact = candidate == name;
    if (exact || match.empty() || candidate < match) match.assign(candidate);
  });
  return error;
}

bool Walk::follow_link(int fd, const FileFacts& link, const std::string& link_path, bool last,
                       PathEnd& end) {
  if (++links_ > most_links) {
    fail(ELOOP, end);
    return false;
  }
  char buffer[PATH_MAX];
  const int length = calls_.link_text(fd, buffer);
  if (length < 0 || length >= static_cast<int>(sizeof buffer)) {
    // A text that fills the buffer may have been cut.
    fail(length < 0 ? -length : ENAMETOOLONG, end);
    return false;
  }
  const std::string& text = link_texts_.emplace_back(buffer, static_cast<std::size_t>(length));
  if (calls_.on_process_file_system(fd)) {
    refuse(link_path, text, end);
    return false;
  }
  const bool maker_trusted = link.owner == 0 || link.owner == calls_.user();
  if (!maker_trusted || !folder_is_safe()) untrusted_.push_back({link.owner, link_path, text});
  followed_ = {link.owner, link_path, text};
  through_link_ = true;
  // Its names go before the rest of the path, in their order.
  const std::vector<Name> from_link = names_of_link(text);
  names_.insert(names_.begin(), from_link.begin(), from_link.end());
  if (last) must_be_folder_ = text.ends_with('/');
  if (text.starts_with('/') && !enter_root(end)) return false;
  if (!names_.empty()) return true;
  // A text of separators only: the root folder itself.
  if (text.empty()) {
    fail(ENOENT, end);
  } else {
    end_at_folder(end);
  }
  return false;
}

// Through a link, a folder or file on the process file system: whatever
// the link's text named there, it stands for another process's view.
bool Walk::refuse_process_files(int fd, PathEnd& end) {
  if (!calls_.on_process_file_system(fd)) return false;
  refuse(followed_.path, followed_.text, end);
  return true;
}

void Walk::finish(std::string name, bool exists, const FileFacts& file, PathEnd& end) {
  const bool end_is_folder = name.empty();
  for (const UntrustedLink& link : untrusted_) {
    if (!exists || link.maker != file.owner) {
      refuse(link.path, link.text, end);
      return;
    }
  }
  if (exists && !end_is_folder && S_ISREG(file.mode) && file.links > 1) {
    const FileFacts* folder = folder_facts();
    if (folder == nullptr || linked_by_another_user(*folder, file, calls_.user())) {
      end.error = ErrorCode::access_error;
      return;
    }
  }
  end.host_name = exists && as_typed_ ? spelled_for_host(path_.typed) : shown_;
  end.folder = std::move(folder_);
  end.name = std::move(name);
  end.exists = exists;
  end.file = file;
}

void Walk::refuse(const std::string& link, const std::string& text, PathEnd& end) {
  end.error = ErrorCode::access_error;
  end.refused_link = link;
  end.refused_target = text;
}

}  // namespace

PathEnd walk_path(PathCalls& calls, FilePath path) {
  if (path.typed.size() != path.dos.size()) {
    // Not a DOS text and its typed spelling: no name lines up.
    PathEnd end;
    end.error = ErrorCode::bad_file_name;
    end.host_name = spelled_for_host(path.typed);
    return end;
  }
  return Walk(calls, path).run();
}

bool only_trusted_users_change(const FileFacts& folder, uid_t user) {
  const bool trusted_owner = folder.owner == 0 || folder.owner == user;
  const bool others_write = (folder.mode & (S_IWGRP | S_IWOTH)) != 0;
  return trusted_owner && (!others_write || (folder.mode & S_ISVTX) != 0);
}

bool linked_by_another_user(const FileFacts& folder, const FileFacts& file, uid_t user) {
  if (!S_ISREG(file.mode) || file.links <= 1) return false;
  // A second name the folder's owner gave a file of theirs, or one root or
  // the user gave their own file where no one else could.
  if (file.owner == folder.owner) return false;
  return !(file.owner == user && only_trusted_users_change(folder, user));
}

}  // namespace tolka
