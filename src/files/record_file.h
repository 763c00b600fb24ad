// A file of fixed-size records: record n (from 1) at byte (n - 1) * L. Reads
// past the end give zero bytes; writes go to the file at once and may grow
// it; nothing shortens a file. A file opened for input is read through a
// read window. Every call hands its failure back as an error code, for the
// caller to end with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "errors/error_code.h"
#include "files/read_window.h"
#include "platform/file_system.h"

namespace tolka {

// How far a file's records may lie. A run's offsets are 32 bits: a record
// that starts past 4 GiB is "Bad record number". A viewer shows a file of
// any size.
enum class Reach { run, any_size };

enum class OpenMode {
  // Read only; a missing file is "File not found" and nothing is created.
  input,
  // Read and write, falling back to write-only and then read-only; a missing
  // file is created empty first.
  shared_update,
  // As shared_update, but a missing file is "File not found": for a file
  // that was written before and must still be there.
  existing_update,
};

// One byte of a record, or why it could not be read.
struct ByteResult {
  ErrorCode error = ErrorCode::none;
  std::uint8_t byte = 0;
};

class RecordFile {
 public:
  explicit RecordFile(FileSystem& files) : files_(files) {}
  ~RecordFile() { close_ignoring_errors(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  [[nodiscard]] ErrorCode open(FilePath path, std::size_t record_length, OpenMode mode);
  // For a file opened before its kind was known (a viewer tells it by the
  // size): the length of its records, and how far they may lie.
  void read_as(std::size_t record_length, Reach reach);
  // Gives how many bytes of the record the file holds; the rest are zero.
  [[nodiscard]] TransferResult read(std::int64_t record, std::span<std::uint8_t> buffer);
  // Byte `at` of the record, as read() would give it: for a file read ahead
  // taken from the window, nothing copied; else the record is read whole
  // into the buffer, so that a fault anywhere in it surfaces here as it
  // would with read().
  [[nodiscard]] ByteResult read_byte(std::int64_t record, std::size_t at,
                                     std::span<std::uint8_t> buffer);
  [[nodiscard]] ErrorCode write(std::int64_t record, std::span<const std::uint8_t> buffer);
  // Makes the records written so far durable.
  [[nodiscard]] ErrorCode sync();
  // The size of the open file in bytes, asked of the host, nothing read.
  [[nodiscard]] SizeResult size();
  // Closing a file that is not open does nothing. A close the host
  // refuses is an error for a file that was written (its last writes may be
  // lost); the file counts as closed all the same.
  [[nodiscard]] ErrorCode close();
  // Closes without looking at the outcome: for a file only read, and on the
  // way out after another failure.
  void close_ignoring_errors();

 private:
  // The byte offset of a record; none for a record number out of reach.
  std::optional<std::uint64_t> offset_of(std::int64_t record) const;
  bool window_covers(std::uint64_t offset, std::size_t length);
  bool refill_window(std::uint64_t offset);
  void forget_file();

  FileSystem& files_;
  FileHandle handle_;
  std::size_t record_length_ = 0;
  Reach reach_ = Reach::run;
  // Why writing is impossible when the file could only be opened read-only.
  ErrorCode write_refusal_ = ErrorCode::none;
  // Whether reads go through the window: for a file opened for input, until
  // a block read fails.
  bool reads_ahead_ = false;
  ReadWindow window_;
};

}  // namespace tolka
