// Files on a POSIX host: DOS-style paths looked up as path_walk.h
// describes, opened without locks, without O_TRUNC and without waiting,
// read and written at an offset.
//
// A path is walked once per run. Its last folder stays held, and the file
// its first open meets stands for the path from then on: every later open
// of it, for any access, opens the name in that folder and must meet the
// same file (the same device and inode). A file replaced or removed
// meanwhile is refused, never taken or created again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/path_calls.h"
#include "platform/posix/path_walk.h"

namespace tolka {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct OpenedFile {
  int fd = -1;
  bool regular = false;
  std::uint64_t size = 0;  // as opened, and grown by its writes since
};

class PosixFileSystem final : public ViewerFileSystem {
 public:
  // Without standard_descriptors_held (a closed standard descriptor that
  // could not be given a stand-in), every open and create fails with "Too
  // many files": the file would take the standard descriptor's number.
  // calls are the system's own but in tests of the rules.
  explicit PosixFileSystem(bool standard_descriptors_held = true,
                           PathCalls& calls = system_path_calls());
  ~PosixFileSystem() override = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  OpenResult open(FilePath path, Access access) override;
  ErrorCode create(FilePath path) override;
  ErrorCode check_create(FilePath path) override;
  FoundFile find(FilePath path) override;
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override;
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override;
  std::uint64_t write_limit(FileHandle file) override;
  SizeResult size(FileHandle file) override;
  ErrorCode sync(FileHandle file) override;
  ErrorCode close(FileHandle file) override;

 private:
  // What the run knows of one path: where its walk led, and the file its
  // first open met.
  struct Slot {
    std::string dos, typed;
    PathEnd end;
    bool pinned = false;
    FileIdentity file;
  };

  Slot& slot_for(FilePath path);
  OpenResult open_in_folder(Slot& slot, int flags);
  ErrorCode check_opened(int fd, int flags, const FileFacts& file);
  ErrorCode check_first_open(const Slot& slot, const FileFacts& file);
  ErrorCode refusal_of_missing(const Slot& slot, int open_error);

  bool standard_descriptors_held_;
  PathCalls& calls_;
  // Tells this file system's slots from another's.
  std::uint64_t id_;
  std::vector<Slot> slots_;
  // The file last opened, while it is open: its writes need to know whether
  // it is a regular file and how long it is.
  OpenedFile opened_;
  // The bytes a file may hold (ulimit -f); the largest number without one.
  std::uint64_t file_size_limit_;
};

}  // namespace tolka
