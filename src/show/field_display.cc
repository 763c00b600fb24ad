#include "show/field_display.h"

#include "convert/text_fields.h"
#include "platform/cp437.h"
#include "show/record_reader.h"

namespace tolka::show {
namespace {

// The length of the UTF-8 character at the start of text that a terminal
// may be given: a whole, shortest-form sequence of a character from U+00A0
// on (so no C1 control); 0 for anything else.
std::size_t safe_utf8_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                             : lead >= 0xE0                ? 3
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                                                           : 0;
  if (length == 0 || text.size() < length) return 0;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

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
    if (length == 0 && utf8) length = safe_utf8_length(name);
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
