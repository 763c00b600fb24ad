#include "show/field_display.h"

#include "convert/text_fields.h"
#include "platform/cp437.h"

namespace tolka::show {

std::string shown_text(std::span<const std::uint8_t> field, bool utf8) {
  return cp437_display_text(text_of(field), utf8);
}

std::string length_problem(std::string_view label, std::span<const std::uint8_t> field) {
  const std::size_t room = field.size() - 1;
  if (field[0] <= room) return {};
  std::string problem(label);
  problem += ": length " + std::to_string(field[0]) + " > " + std::to_string(room);
  return problem;
}

void add_note(std::string& notes, const std::string& note) {
  if (note.empty()) return;
  if (!notes.empty()) notes += "; ";
  notes += note;
}

std::string partial_record_note(std::size_t file_size, std::size_t record_size) {
  const std::size_t tail = file_size % record_size;
  if (tail == 0) return {};
  const std::size_t last_record = file_size / record_size + 1;
  return "Record " + std::to_string(last_record) + " is only " + std::to_string(tail) + " of " +
         std::to_string(record_size) + " bytes; the rest reads as 0.\n";
}

std::string counted(std::size_t n, std::string_view singular, std::string_view plural) {
  std::string text = std::to_string(n) + ' ';
  text += n == 1 ? singular : plural;
  return text;
}

}  // namespace tolka::show
