// Files on a POSIX host: DOS-style names mapped as dos_path.h describes,
// opened without locks, without O_TRUNC and without waiting, reads and writes
// at an offset.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace tolka {

class PosixFileSystem final : public FileSystem {
 public:
  // Without standard_descriptors_held (a closed standard descriptor that
  // could not be given a stand-in), every open and create fails with "Too
  // many files": the file would take the standard descriptor's number.
  explicit PosixFileSystem(bool standard_descriptors_held = true)
      : standard_descriptors_held_(standard_descriptors_held) {}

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

 private:
  OpenResult open_resolving(FilePath path, int flags);
  ErrorCode make_file(FilePath path, bool only_check);

  bool standard_descriptors_held_;

  // The last path opened (both of its texts) and the host file it led to.
  // The message base file is opened once per area under the same path;
  // trying its host name first spares a lookup per area, and reusing the
  // strings' capacity keeps those opens free of allocations.
  std::string known_dos_path_;
  std::string known_typed_path_;
  std::string known_host_path_;
  bool known_is_regular_ = false;
};

}  // namespace tolka
