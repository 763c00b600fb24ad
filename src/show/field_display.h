// Fields of a record as a person reads them: texts made safe for a terminal,
// the checks that flag a field the converter would not have written, and
// the wording of counts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolka::show {

// The characters of a length-prefixed field (cut to the field when the
// length byte claims more), every byte as its DOS character: UTF-8 when utf8,
// else ASCII with "?" for the rest. No control byte is passed on.
std::string shown_text(std::span<const std::uint8_t> field, bool utf8);
void append_shown_text(std::string& out, std::span<const std::uint8_t> field, bool utf8);

// A name from the command line (a path) as the terminal may show it: as
// typed, except that control characters, and in ASCII every byte that is
// not printable ASCII, show as "?"; in UTF-8 so do bytes that are not UTF-8.
std::string shown_name(std::string_view name, bool utf8);

// Empty when the field's length byte fits it, else e.g. "path: length 60 > 40".
std::string length_problem(std::string_view label, std::span<const std::uint8_t> field);

// Empty when the file holds the whole record, else e.g. "only 100 of 272
// bytes; the rest reads as 0".
std::string missing_bytes_problem(std::size_t bytes_in_file, std::size_t record_size);

// The notes on one record's problems, kept from record to record so that
// the space is reused.
class RecordProblems {
 public:
  void clear() { notes_.clear(); }
  // An empty note is no problem and is left out.
  void add(std::string note) {
    if (!note.empty()) notes_.push_back(std::move(note));
  }
  bool empty() const { return notes_.empty(); }
  std::span<const std::string> notes() const { return notes_; }
  // The notes joined with "; ".
  void append_joined(std::string& out) const;

 private:
  std::vector<std::string> notes_;
};

// "Record 4 is only 100 of 1779 bytes; the rest reads as 0." and a line end,
// when the file ends inside its last record; empty otherwise.
std::string partial_record_note(std::size_t file_size, std::size_t record_size);

// "1 area", "2 areas".
std::string counted(std::uint64_t n, std::string_view singular, std::string_view plural);

// "Record 3 is only 200 of 1779 bytes; the rest reads as 0.\n" when the file
// ends inside a record, else nothing.
std::string partial_record_note(std::uint64_t file_size, std::size_t record_size);

}  // namespace tolka::show
