// Files on a Windows host. The DOS-style path texts go to the system as they
// are: drive letters, "\" and case-blind names are its own rules. Files are
// opened shared for reading and writing, never truncated, and read and
// written at an offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolka {

class WindowsFileSystem final : public ViewerFileSystem {
 public:
  WindowsFileSystem();
  // The system's names have no case: the typed spelling of a path adds
  // nothing.
  OpenResult open(FilePath path, Access access) override;
  ErrorCode create(FilePath path) override;
  // Only that the folder is there: whether its access rules or its medium
  // let a file be made, the system tells only by making one.
  ErrorCode check_create(FilePath path) override;
  FoundFile find(FilePath path) override;
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override;
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override;
  SizeResult size(FileHandle file) override;
  ErrorCode sync(FileHandle file) override;
  ErrorCode close(FileHandle file) override;

 private:
  // The file a path led to at its first open in this run.
  struct Pin {
    std::string dos;
    std::uint64_t file_index;
  };

  const Pin* pinned(FilePath path) const;

  // A file opened stays the same file at every later open of its path:
  // one replaced or removed meanwhile ends the run.
  std::vector<Pin> pins_;
};

}  // namespace tolka
