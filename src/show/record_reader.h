// A data file opened read-only through the file seam, so that its DOS-style
// path is found the way the converter finds it, and read one record at a
// time the way the converter reads it: record n (from 1) at (n - 1) * size,
// zero bytes where the file ends before the record does. Nothing is ever
// created or changed. Offsets are 64-bit, so a file of any size can be shown.
// The file is read ahead through the record files' read window: one read per
// record would cost more than all the rest of a listing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/read_window.h"
#include "files/record_position.h"
#include "platform/file_system.h"

namespace tolka::show {

// Whether a missing file is trouble or simply holds no records.
enum class IfMissing { fail, read_as_empty };

class RecordReader {
 public:
  // Failures end through raise_file_failure under shown_name.
  RecordReader(FileSystem& files, FilePath path, std::string shown_name,
               IfMissing if_missing = IfMissing::fail);
  // Goes on with a file already open (its size known), which it closes.
  RecordReader(FileSystem& files, FileHandle open_file, std::uint64_t size, std::string shown_name);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  bool exists() const { return handle_.is_open(); }
  std::uint64_t size() const { return size_; }
  const std::string& shown_name() const { return shown_name_; }

  // Fills record (record.size() bytes) with record n; gives how many of
  // its bytes the file holds, the rest being zero.
  std::size_t read(std::uint64_t n, std::span<std::uint8_t> record);

 private:
  void release();

  FileSystem& files_;
  std::string shown_name_;
  FileHandle handle_;
  std::uint64_t size_ = 0;
  ReadWindow window_;
};

}  // namespace tolka::show
