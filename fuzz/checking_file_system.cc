/*
 * Passes opens and writes on to the in-memory file system and aborts at the first write that
 * breaks a rule. A successful open of the message base path stores its handle, and writes must
 * carry that handle.
 */
#include "checking_file_system.h"

#include "files/message_base_record.h"
#include "message_base_checks.h"

namespace tolka::fuzzing {

OpenResult CheckingFileSystem::open(FilePath path, Access access) {
  const OpenResult opened = MemoryFileSystem::open(path, access);
  if (path.dos == message_base_path_ && opened.error == ErrorCode::none) {
    message_base_handle_ = opened.handle;
  }
  return opened;
}

TransferResult CheckingFileSystem::write_at(FileHandle file, std::uint64_t offset,
                                            std::span<const std::uint8_t> buffer) {
  require(file.value == message_base_handle_.value, "a write to a file other than MBASES.DAT");
  // With 272-byte records, the third write finds records_written at 2 and must start at byte 544.
  require(offset == static_cast<std::uint64_t>(records_written) * message_base::record_size,
          "a record not written as the next record number");
  check_written_record(buffer);
  ++records_written;
  return MemoryFileSystem::write_at(file, offset, buffer);
}

}  // namespace tolka::fuzzing
