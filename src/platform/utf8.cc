/*
 * Encodes, counts, cuts and checks UTF-8 straight from its bytes, without decoding tables.
 * Counting and cutting rest on one test, whether a byte has the form 10xxxxxx, and accept
 * malformed text as it comes. Only printable_utf8_length decodes a sequence and judges its value.
 */
#include "platform/utf8.h"

#include <algorithm>

namespace tolka {
namespace {

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: its top 4 bits, then 6 and 6.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t utf8_character_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !continues_character(c); }));
}

std::string_view utf8_first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  std::size_t counted = 0;
  for (; end < text.size(); ++end) {
    // Stops at the lead byte after the last wanted character, so that character keeps its
    // continuation bytes: 61 C3 A9 62 with count 2 ends at 3.
    if (!continues_character(text[end]) && counted++ == count) break;
  }
  return text.substr(0, end);
}

std::size_t whole_utf8_prefix(std::string_view text) {
  // The start of the last character, at most four bytes back.
  std::size_t start = text.size();
  while (start > 0 && text.size() - start < 4 && continues_character(text[start - 1])) --start;
  if (start == 0) return text.size();  // no lead byte: nothing to wait for
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A text ending in E2 82 has 2 bytes of 3, so the cut falls before E2. After four continuation
  // bytes this is 5, more than any length, and nothing is held back.
  const std::size_t have = text.size() - (start - 1);
  return have < length ? start - 1 : text.size();
}

std::size_t printable_utf8_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                                                           : 0;
  if (length == 0 || text.size() < length) return 0;
  // Keeps the lead's payload bits: 5, 4 or 3 for lengths 2, 3 and 4.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!continues_character(text[i])) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length. A smaller value is an overlong form, such as E0 80 80, or for two bytes a
  // C1 control, such as C2 9F.
  const char32_t smallest[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace tolka
