// The area definition file read the way a run reads it: opened read-only by
// the converter's record file, its areas counted by the converter's own
// count, then read area by area. Each failure ends through
// raise_file_failure under the name the user is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/echomail_area_record.h"
#include "files/record_file.h"
#include "platform/file_system.h"

namespace tolka::show {

// Opens a data file read-only the way a run opens its definition file, and
// gives its size; a DefinitionReader or a RecordReader then reads it.
std::uint64_t open_for_reading(RecordFile& file, FilePath path, std::string_view shown_name);

class DefinitionReader {
 public:
  // Counts the areas of file, opened by open_for_reading; the reader then
  // reads through it.
  DefinitionReader(RecordFile& file, std::string shown_name);

  std::int32_t count() const { return count_; }
  // Area n (from 1), in one buffer that the next read overwrites.
  EchomailAreaRecord& read(std::int32_t n);

 private:
  RecordFile& file_;
  std::string shown_name_;
  EchomailAreaRecord area_;
  std::int32_t count_ = 0;
};

}  // namespace tolka::show
