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
  SizeResult size(FileHandle file) override;
  void close(FileHandle file) override;

 private:
  OpenResult open_resolving(std::string_view dos_path, int flags, Access access);

  // The last path opened and the host file it led to. The message base file
  // is opened once per area under the same DOS text; trying its host name
  // first spares a directory scan per area, and reusing the two strings'
  // capacity keeps those opens free of allocations.
  std::string known_dos_path_;
  std::string known_host_path_;
};

}  // namespace tolka
