// The real file system beneath a preview, where the preview's own reads of
// a file share the file the run already holds open: a preview takes no
// file handle that the run it foresees would not take, so that it meets a
// limit on open files exactly where the run does. Nothing may be written
// through it: a shared file is one file for every reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolka::show {

class SharedOpenFiles final : public ViewerFileSystem {
 public:
  explicit SharedOpenFiles(ViewerFileSystem& real) : real_(real) {}
  SharedOpenFiles(const SharedOpenFiles&) = delete;
  SharedOpenFiles& operator=(const SharedOpenFiles&) = delete;

  // An open of a path already open here, with the same access or for
  // reading where it is open for reading and writing, gives the same
  // file; any other goes to the real file system.
  OpenResult open(FilePath path, Access access) override;
  // The real file is closed with its last user.
  ErrorCode close(FileHandle file) override;

  ErrorCode create(FilePath path) override { return real_.create(path); }
  ErrorCode check_create(FilePath path) override { return real_.check_create(path); }
  FoundFile find(FilePath path) override { return real_.find(path); }
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override {
    return real_.read_at(file, offset, buffer);
  }
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override {
    return real_.write_at(file, offset, buffer);
  }
  std::uint64_t write_limit(FileHandle file) override { return real_.write_limit(file); }
  SizeResult size(FileHandle file) override { return real_.size(file); }
  ErrorCode sync(FileHandle file) override { return real_.sync(file); }

 private:
  struct OpenFile {
    std::string dos, typed;
    Access access = Access::read_only;
    FileHandle handle;
    int users = 0;
  };

  ViewerFileSystem& real_;
  std::vector<OpenFile> open_;
};

}  // namespace tolka::show
