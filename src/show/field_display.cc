#include "show/field_display.h"

#include "convert/text_fields.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "show/record_reader.h"

namespace tolka::show {

std::string shown_text(std::span<const std::uint8_t> field, bool utf8) {
  return cp437_display_text(text_of(field), utf8);
}

void append_shown_text(std::string& out, std::span<const std::uint8_t> field, bool utf8) {
  append_cp437_display_text(out, text_of(field), utf8);
}

std::string shown_name(std::string_view name, bool utf8) {
  std::string shown;
  while (!name.empty()) {
    const auto byte = static_cast<unsigned char>(name[0]);
    std::size_t length = byte >= 0x20 && byte < 0x7F ? 1 : 0;
    if (length == 0 && utf8) length = printable_utf8_length(name);
    if (length == 0) {
      shown += '?';
      length = 1;
    } else {
      shown += name.substr(0, length);
    }
    name.remove_prefix(length);
  }
  return shown;
}

std::string length_problem(std::string_view label, std::span<const std::uint8_t> field) {
  const std::size_t room = field.size() - 1;
  if (field[0] <= room) return {};
  std::string problem(label);
  problem += ": length " + std::to_string(field[0]) + " > " + std::to_string(room);
  return problem;
}

std::string missing_bytes_problem(std::size_t bytes_in_file, std::size_t record_size) {
  if (bytes_in_file >= record_size) return {};
  return "only " + std::to_string(bytes_in_file) + " of " + std::to_string(record_size) +
         " bytes; the rest reads as 0";
}

void RecordProblems::append_joined(std::string& out) const {
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    if (i > 0) out += "; ";
    out += notes_[i];
  }
}

std::string counted(std::uint64_t n, std::string_view singular, std::string_view plural) {
  std::string text = std::to_string(n) + ' ';
  text += n == 1 ? singular : plural;
  return text;
}

std::string partial_record_note(std::uint64_t file_size, std::size_t record_size) {
  const std::uint64_t tail = file_size % record_size;
  if (tail == 0) return {};
  return "Record " + std::to_string(records_in(file_size, record_size)) + " is only " +
         std::to_string(tail) + " of " + std::to_string(record_size) +
         " bytes; the rest reads as 0.\n";
}

}  // namespace tolka::show
