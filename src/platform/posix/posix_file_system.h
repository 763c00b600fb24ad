// Files on a POSIX host: DOS-style names mapped as dos_path.h describes,
// their symbolic links checked as link_check.h describes, opened without
// locks, without O_TRUNC and without waiting, reads and writes at an offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/link_check.h"

namespace tolka {

struct OpenedFile {
  int fd = -1;
  bool regular = false;
  std::uint64_t size = 0;  // as opened, and grown by its writes since
};

class PosixFileSystem final : public FileSystem {
 public:
  // Without standard_descriptors_held (a closed standard descriptor that
  // could not be given a stand-in), every open and create fails with "Too
  // many files": the file would take the standard descriptor's number.
  explicit PosixFileSystem(bool standard_descriptors_held = true);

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
  // The file a path for writing led to at its first open in this run.
  struct Pin {
    std::string dos, typed;
    FileIdentity file;
  };

  OpenResult open_resolving(FilePath path, int flags, Access access);
  OpenResult open_checked(const std::string& real_path, int flags, FilePath path, Access access,
                          const FileIdentity* expected);
  const Pin* pinned(FilePath path) const;
  ErrorCode make_file(FilePath path, bool only_check);

  bool standard_descriptors_held_;

  // A file opened for writing stays the same file at every later open of
  // its path: one replaced or removed meanwhile ends the run.
  std::vector<Pin> pins_;
  // The last path opened (both of its texts) and the host file it led to,
  // its links followed.
  // The message base file is opened once per area under the same path;
  // trying its host name first spares a lookup per area, and reusing the
  // strings' capacity keeps those opens free of allocations.
  std::string known_dos_path_;
  std::string known_typed_path_;
  std::string known_host_path_;
  // The file last opened, while it is open: its writes need to know whether
  // it is a regular file and how long it is.
  OpenedFile opened_;
  // The bytes a file may hold (ulimit -f); the largest number without one.
  std::uint64_t file_size_limit_;
};

}  // namespace tolka
