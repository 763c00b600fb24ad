// An in-memory file system that checks every write the program makes to the
// message base file as it happens: whole records, in order from record 1,
// each passing check_written_record.
#pragma once

#include <string>

#include "support/memory_file_system.h"

namespace tolka::fuzzing {

class CheckingFileSystem final : public testing::MemoryFileSystem {
 public:
  explicit CheckingFileSystem(std::string message_base_path)
      : message_base_path_(std::move(message_base_path)) {}

  OpenResult open(FilePath path, Access access) override;
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override;

  int records_written = 0;

 private:
  std::string message_base_path_;
  FileHandle message_base_handle_;
};

}  // namespace tolka::fuzzing
