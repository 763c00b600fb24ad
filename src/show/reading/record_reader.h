// MBASES.DAT read record by record through the converter's record file, for
// a listing, a comparison or the preview: opened read-only as the converter
// finds it, zero bytes where the file ends before a record does, a file of
// any size. Failures end through raise_file_failure under the name shown.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/record_file.h"
#include "platform/file_system.h"

namespace tolka::show {

// Whether a missing file is trouble or simply holds no records.
enum class IfMissing { fail, read_as_empty };

class RecordReader {
 public:
  RecordReader(FileSystem& files, FilePath path, std::string shown_name,
               IfMissing if_missing = IfMissing::fail);
  // Reads on from a file opened by open_for_reading, whose size it has.
  RecordReader(RecordFile& file, std::uint64_t size, std::string shown_name);

  bool exists() const { return exists_; }
  std::uint64_t size() const { return size_; }

  // Fills record (record.size() bytes) with record n; gives how many of
  // its bytes the file holds, the rest being zero.
  std::size_t read(std::uint64_t n, std::span<std::uint8_t> record);

 private:
  std::unique_ptr<RecordFile> own_file_;
  RecordFile* file_;
  std::string shown_name_;
  std::uint64_t size_ = 0;
  bool exists_ = false;
};

}  // namespace tolka::show
