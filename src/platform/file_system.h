// The file seam: what the record file layer needs from a host file system.
// Paths are the program's DOS-style texts (upper-cased, "\" separators); each
// host maps them onto its own names. Main owns the real implementation; tests
// pass an in-memory one or one that fails on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "errors/error_code.h"

namespace tolka {

enum class Access { read_write, write_only, read_only };

// An open host file; -1 means none.
struct FileHandle {
  std::intptr_t value = -1;
  bool is_open() const { return value != -1; }
};

struct OpenResult {
  ErrorCode error = ErrorCode::none;
  FileHandle handle;
};

struct TransferResult {
  ErrorCode error = ErrorCode::none;
  std::size_t bytes = 0;  // bytes moved before the end of file or the error
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file, shared with every other process, no locks taken.
  // A missing file gives ErrorCode::file_not_found, a missing directory on the
  // way ErrorCode::path_not_found.
  virtual OpenResult open(std::string_view dos_path, Access access) = 0;

  // Creates a missing file empty and closes it again. Never touches an
  // existing file.
  virtual ErrorCode create(std::string_view dos_path) = 0;

  // Reads up to buffer.size() bytes at offset; fewer only at the end of file.
  virtual TransferResult read_at(FileHandle file, std::uint64_t offset,
                                 std::span<std::uint8_t> buffer) = 0;

  // Writes the buffer at offset; fewer bytes stored (with or without an error)
  // means the medium is full.
  virtual TransferResult write_at(FileHandle file, std::uint64_t offset,
                                  std::span<const std::uint8_t> buffer) = 0;

  virtual void close(FileHandle file) = 0;
};

}  // namespace tolka
