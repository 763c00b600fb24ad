/*
 * Turns the bytes of a text field, a typed file name or a count into words for output. Field bytes
 * count as DOS characters, while a typed name is read as ASCII or UTF-8.
 */
#include "show/field_display.h"

#include "convert/text_fields.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace tolka::show {

void append_shown_text(std::string& out, std::span<const std::uint8_t> field, bool utf8) {
  append_cp437_display_text(out, text_of(field), utf8);
}

std::string shown_name(std::string_view name, bool utf8) {
  std::string shown;
  while (!name.empty()) {
    const auto byte = static_cast<unsigned char>(name[0]);
    std::size_t length = byte >= 0x20 && byte < 0x7F ? 1 : 0;
    if (length == 0 && utf8) length = printable_utf8_length(name);
    // A byte that cannot be shown costs one "?" and one step forward, so the loop ends on any
    // input.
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

std::string counted(std::uint64_t n, std::string_view singular, std::string_view plural) {
  std::string text = std::to_string(n) + ' ';
  text += n == 1 ? singular : plural;
  return text;
}

}  // namespace tolka::show
