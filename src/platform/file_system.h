// The file seam: what the record file layer needs from a host file system.
// Paths are the program's DOS-style texts (upper-cased, "\" separators); each
// host maps them onto its own names. Main owns the real implementation; tests
// pass an in-memory one or one that fails on demand.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "errors/error_code.h"
#include "platform/ascii_case.h"

namespace tolka {

enum class Access { read_write, write_only, read_only };

// An open host file; -1 means none.
struct FileHandle {
  std::intptr_t value = -1;
  bool is_open() const { return value != -1; }
};

// What a file system keeps about a path it has opened, found again at the
// path's next open without comparing its texts: the file system that owns
// it and the path's place there. A path made once for the run carries one.
struct PathSlot {
  std::uint64_t owner = 0;  // none yet
  std::size_t index = 0;
};

// A path as the seam takes it: the DOS text (a to z upper-cased) and the
// same text as typed. A host whose names have case tries the typed spelling
// first; the DOS text is the one that counts everywhere else. The two are
// of the same length, the one made from the other; a path whose texts
// differ in length names no file.
struct FilePath {
  FilePath(std::string_view dos_text, std::string_view typed_text, PathSlot* path_slot = nullptr)
      : dos(dos_text), typed(typed_text), slot(path_slot) {}
  // A text that is its own DOS text.
  template <typename Text>
  requires std::convertible_to<const Text&, std::string_view> FilePath(const Text& text)
      : FilePath(std::string_view(text), std::string_view(text)) {}

  std::string_view dos;
  std::string_view typed;
  PathSlot* slot;
};

// A file's path as the user typed it, with its DOS text: made once per file
// and kept for the run, so that no open allocates, and so that the file
// system finds what it knows of the path by its slot.
class TypedPath {
 public:
  TypedPath() = default;
  explicit TypedPath(std::string_view typed) : dos_(typed), typed_(typed) {
    for (char& c : dos_) c = ascii_upper(c);
  }

  const std::string& dos() const { return dos_; }
  const std::string& typed() const { return typed_; }
  operator FilePath() const { return {dos_, typed_, &slot_}; }

 private:
  std::string dos_;
  std::string typed_;
  mutable PathSlot slot_;
};

struct OpenResult {
  ErrorCode error = ErrorCode::none;
  FileHandle handle;
};

struct SizeResult {
  ErrorCode error = ErrorCode::none;
  std::uint64_t bytes = 0;
};

struct TransferResult {
  ErrorCode error = ErrorCode::none;
  std::size_t bytes = 0;  // bytes moved before the end of file or the error
};

// What a path leads to, looked up without opening anything.
struct FoundFile {
  ErrorCode error = ErrorCode::none;  // why the path cannot be looked up
  // The host's own name for the file the path leads to, found as open finds
  // it; where nothing is found, the name create would give it.
  std::string host_name;
  bool is_folder = false;
  // A symbolic link on the way that open and create refuse to follow, and
  // where it points: empty when there is none.
  std::string refused_link;
  std::string refused_link_target;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file, shared with every other process, no locks taken.
  // A missing file gives ErrorCode::file_not_found, a missing directory on the
  // way ErrorCode::path_not_found.
  // Never waits, whatever the file is: a file that cannot be read or written
  // at an offset (a pipe, a terminal) is refused at once, and so is a disk
  // (a block device).
  // No other user can choose the file through a symbolic link or a second
  // name: a host with links follows one only when the administrator or the
  // process's own user made it where no other user could have put it, or
  // when what it leads to is its maker's; else ErrorCode::access_error. A
  // path leads to the same file at every later open, for any access: one
  // replaced or removed meanwhile is refused (ErrorCode::access_error),
  // never taken or created again.
  virtual OpenResult open(FilePath path, Access access) = 0;

  // Creates a missing file empty and closes it again. Never touches an
  // existing file, never creates through a link, and follows links on the
  // way as open does.
  virtual ErrorCode create(FilePath path) = 0;

  // Reads up to buffer.size() bytes at offset; fewer only at the end of file.
  virtual TransferResult read_at(FileHandle file, std::uint64_t offset,
                                 std::span<std::uint8_t> buffer) = 0;

  // Writes the buffer at offset; fewer bytes stored (with or without an error)
  // means the medium is full.
  virtual TransferResult write_at(FileHandle file, std::uint64_t offset,
                                  std::span<const std::uint8_t> buffer) = 0;

  // The size past which write_at refuses a write to the open file whole,
  // with ErrorCode::disk_full, before it stores any of it: a limit the host
  // sets on the process's files (ulimit -f). A handle that is not open
  // (FileHandle{}) asks it for a file made now. The largest number where
  // there is none.
  virtual std::uint64_t write_limit(FileHandle) {
    return std::numeric_limits<std::uint64_t>::max();
  }

  // The size of an open file in bytes, without reading it.
  virtual SizeResult size(FileHandle file) = 0;

  // Makes what was written to the file durable: it is on the medium when
  // this returns without an error.
  virtual ErrorCode sync(FileHandle file) = 0;

  // The handle is gone afterwards even when an error is returned: some file
  // systems only report a failed write when the file is closed.
  virtual ErrorCode close(FileHandle file) = 0;
};

// The file system a viewer is given: the run's, and the lookups a viewer
// makes to tell the user what a run would meet, without opening, making or
// changing anything. The run itself never asks them.
class ViewerFileSystem : public FileSystem {
 public:
  // The error create would give for a missing file. Where the host cannot
  // tell without trying (access rules it does not show, a medium that
  // fails), it answers none. The file handles create holds at once are
  // asked of the host as create would ask for them: with none left, "Too
  // many files".
  virtual ErrorCode check_create(FilePath path) = 0;

  // The file a path leads to, as open and create would find it.
  virtual FoundFile find(FilePath path) = 0;
};

}  // namespace tolka
