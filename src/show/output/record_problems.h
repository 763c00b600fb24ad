// What a listing flags in a record: a length byte larger than its field, a
// record the file holds only in part. Each check gives a note, empty when
// the record is sound.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/record_field.h"

namespace tolka::show {

// Empty when the field's length byte fits it, else e.g. "path: length 60 > 40".
std::string length_problem(std::string_view label, std::span<const std::uint8_t> field);

class RecordProblems;

// A length problem for each text field of record whose length byte does
// not fit, under the field's label.
void add_length_problems(std::span<const RecordField> fields, std::span<const std::uint8_t> record,
                         RecordProblems& problems);

// Empty when the file holds the whole record, else e.g. "only 100 of 272
// bytes; the rest reads as 0".
std::string missing_bytes_problem(std::size_t bytes_in_file, std::size_t record_size);

// "Record 4 is only 100 of 1779 bytes; the rest reads as 0." and a line end,
// when the file ends inside its last record; empty otherwise. With a file
// name: "Record 4 of DBRIDGE.ADF is only ...".
std::string partial_record_note(std::uint64_t file_size, std::size_t record_size,
                                std::string_view file_name = {});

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

}  // namespace tolka::show
