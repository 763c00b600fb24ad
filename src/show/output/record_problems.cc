/*
 * Words the notes about a record whose length bytes or size do not fit. The checks return an empty
 * string when nothing is wrong, and RecordProblems::add drops those, so callers can pass on a
 * result untested.
 */
#include "show/output/record_problems.h"

#include "files/record_position.h"

namespace tolka::show {

std::string length_problem(std::string_view label, std::span<const std::uint8_t> field) {
  // The length byte takes one of the field's bytes. The field must not be empty, or the
  // subtraction wraps and field[0] reads past it.
  const std::size_t room = field.size() - 1;
  if (field[0] <= room) return {};
  std::string problem(label);
  problem += ": length " + std::to_string(field[0]) + " > " + std::to_string(room);
  return problem;
}

void add_length_problems(std::span<const RecordField> fields, std::span<const std::uint8_t> record,
                         RecordProblems& problems) {
  for (const RecordField& field : fields) {
    if (field.form == FieldForm::text) {
      problems.add(length_problem(field.label, record.subspan(field.offset, field.width)));
    }
  }
}

std::string missing_bytes_problem(std::size_t bytes_in_file, std::size_t record_size) {
  if (bytes_in_file >= record_size) return {};
  return "only " + std::to_string(bytes_in_file) + " of " + std::to_string(record_size) +
         " bytes; the rest reads as 0";
}

std::string partial_record_note(std::uint64_t file_size, std::size_t record_size,
                                std::string_view file_name) {
  // The remainder is what the last record holds: 5437 bytes in records of 1779 leave 100.
  // record_size must not be 0.
  const std::uint64_t tail = file_size % record_size;
  if (tail == 0) return {};
  std::string note = "Record " + std::to_string(records_in(file_size, record_size));
  if (!file_name.empty()) {
    note += " of ";
    note += file_name;
  }
  return note + " is only " + std::to_string(tail) + " of " + std::to_string(record_size) +
         " bytes; the rest reads as 0.\n";
}

void RecordProblems::append_joined(std::string& out) const {
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    if (i > 0) out += "; ";
    out += notes_[i];
  }
}

}  // namespace tolka::show
