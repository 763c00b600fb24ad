#include "show/field_display.h"

#include "convert/text_fields.h"
#include "platform/cp437.h"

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

std::string counted(std::uint64_t n, std::string_view singular, std::string_view plural) {
  std::string text = std::to_string(n) + ' ';
  text += n == 1 ? singular : plural;
  return text;
}

}  // namespace tolka::show
