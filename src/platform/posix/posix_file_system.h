// Files on a POSIX host: DOS-style names mapped as dos_path.h describes,
// opened without locks and without O_TRUNC, reads and writes at an offset.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace tolka {

class PosixFileSystem final : public FileSystem {
 public:
  OpenResult open(std::string_view dos_path, Access access) override;
  ErrorCode create(std::string_view dos_path) override;
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override;
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override;
  void close(FileHandle file) override;

 private:
  // Reused for every open, so that opening the same file once per area
  // allocates nothing after the first time.
  std::string spelling_;
};

}  // namespace tolka
