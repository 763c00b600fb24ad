// A file system held in memory, keyed by the exact DOS path text. It counts
// what the program asks of it, so tests can check opens, reads, writes and
// syncs.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolka::testing {

class MemoryFileSystem : public ViewerFileSystem {
 public:
  OpenResult open(FilePath path, Access access) override;
  ErrorCode create(FilePath path) override;
  ErrorCode check_create(FilePath path) override;
  FoundFile find(FilePath path) override;
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override;
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override;
  SizeResult size(FileHandle file) override;
  ErrorCode sync(FileHandle file) override;
  ErrorCode close(FileHandle file) override;

  std::map<std::string, std::string, std::less<>> files;
  // Paths whose files refuse reading and writing, as a read-only file would.
  std::map<std::string, ErrorCode, std::less<>> refuse_writing;
  // Paths where a missing file cannot be made, as in a folder that may not
  // be written.
  std::map<std::string, ErrorCode, std::less<>> refuse_creating;
  // Paths that are folders: they open for no access.
  std::set<std::string, std::less<>> folders;
  int opens = 0;
  int creates = 0;
  int reads = 0;
  int writes = 0;
  int syncs = 0;
  int closes = 0;
  // Each sync, as the DOS path of the file synced.
  std::vector<std::string> synced;
  int open_handles() const;

 private:
  struct OpenFile {
    std::string path;
    Access access;
  };
  std::vector<OpenFile> handles_;  // index = handle value; empty path = closed
};

}  // namespace tolka::testing
