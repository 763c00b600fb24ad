#include "platform/terminal_keys.h"

#include <cstdint>

namespace tolka {
namespace {

constexpr char escape = 0x1B;
// Longer than any key a terminal sends; a run of parameter bytes this long
// is not a key and is dropped.
constexpr std::size_t longest_sequence = 32;

namespace scan {
constexpr std::uint8_t shift_tab = 0x0F, f1 = 0x3B, f6 = 0x40, f11 = 0x85, f12 = 0x86;
constexpr std::uint8_t home = 0x47, up = 0x48, page_up = 0x49, left = 0x4B, right = 0x4D;
constexpr std::uint8_t end = 0x4F, down = 0x50, page_down = 0x51, insert = 0x52, del = 0x53;
constexpr std::uint8_t ctrl_2 = 0x03;
}  // namespace scan

DecodedKey extended(std::size_t length, std::uint8_t scan_code) {
  if (scan_code == 0) return {length, {}};
  return {length, std::string{'\0', static_cast<char>(scan_code)}};
}

// Keys named by the final letter of "ESC [ ... x" or "ESC O x"; the lower
// case arrows are the modified arrows of rxvt.
std::uint8_t letter_key(char final) {
  switch (final) {
    case 'A':
    case 'a':
      return scan::up;
    case 'B':
    case 'b':
      return scan::down;
    case 'C':
    case 'c':
      return scan::right;
    case 'D':
    case 'd':
      return scan::left;
    case 'H':
      return scan::home;
    case 'F':
      return scan::end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<std::uint8_t>(scan::f1 + (final - 'P'));
    case 'Z':
      return scan::shift_tab;
    default:
      return 0;
  }
}

// Keys numbered by the first parameter of "ESC [ n ~" (VT220 and xterm; the
// other final bytes are rxvt's modified forms).
std::uint8_t numbered_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::home;
    case 2:
      return scan::insert;
    case 3:
      return scan::del;
    case 4:
    case 8:
      return scan::end;
    case 5:
      return scan::page_up;
    case 6:
      return scan::page_down;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(scan::f1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(scan::f6 + (n - 17));
    case 23:
      return scan::f11;
    case 24:
      return scan::f12;
    default:
      return 0;
  }
}

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }
bool is_final(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

// The first number of a parameter text such as "15;2"; 1 when it has none.
int first_parameter(std::string_view parameters) {
  int n = 0;
  bool any = false;
  for (const char c : parameters) {
    if (c < '0' || c > '9') break;
    if (n < 1000) n = n * 10 + (c - '0');
    any = true;
  }
  return any ? n : 1;
}

DecodedKey unfinished(std::size_t length, bool complete) {
  return complete ? DecodedKey{length, {}} : DecodedKey{};
}

// "ESC [" and what follows it, from bytes[2] on.
DecodedKey control_sequence(std::string_view bytes, bool complete) {
  if (bytes.size() > 2 && bytes[2] == '[') {  // the Linux console's F1-F5
    if (bytes.size() == 3) return unfinished(3, complete);
    const char f = bytes[3];
    return extended(4, f >= 'A' && f <= 'E' ? static_cast<std::uint8_t>(scan::f1 + (f - 'A')) : 0);
  }
  std::size_t i = 2;
  while (i < bytes.size() && i < longest_sequence &&
         (is_parameter(bytes[i]) || is_intermediate(bytes[i]))) {
    ++i;
  }
  if (i == longest_sequence) return {i, {}};
  if (i == bytes.size()) return unfinished(i, complete);
  const char final = bytes[i];
  if (!is_final(final)) return {i, {}};  // broken off by a control byte
  const std::string_view parameters = bytes.substr(2, i - 2);
  switch (final) {
    case '~':
    case '^':
    case '@':
    case '$':
      return extended(i + 1, numbered_key(first_parameter(parameters)));
    default:
      return extended(i + 1, letter_key(final));
  }
}

// "ESC O" and what follows it: keys in the terminal's application mode,
// some with a modifier digit before the letter.
DecodedKey single_shift_sequence(std::string_view bytes, bool complete) {
  std::size_t i = 2;
  while (i < bytes.size() && i < longest_sequence && bytes[i] >= '0' && bytes[i] <= '9') ++i;
  if (i == longest_sequence) return {i, {}};
  if (i == bytes.size()) return unfinished(i, complete);
  if (!is_final(bytes[i])) return {i, {}};
  return extended(i + 1, letter_key(bytes[i]));
}

DecodedKey escape_sequence(std::string_view bytes, bool complete) {
  if (bytes.size() == 1) return complete ? DecodedKey{1, std::string(1, escape)} : DecodedKey{};
  switch (bytes[1]) {
    case escape:
      return {1, std::string(1, escape)};  // Escape pressed twice
    case '[':
      return control_sequence(bytes, complete);
    case 'O':
      return single_shift_sequence(bytes, complete);
    default:
      return {2, {}};  // Alt with a key
  }
}

}  // namespace

DecodedKey decode_key(std::string_view bytes, bool complete) {
  if (bytes.empty()) return {};
  switch (bytes[0]) {
    case escape:
      return escape_sequence(bytes, complete);
    case 0x7F:
      return {1, std::string(1, '\b')};  // the Backspace key
    case '\0':
      return extended(1, scan::ctrl_2);  // Ctrl+@ / Ctrl+2
    default:
      return {1, std::string(1, bytes[0])};
  }
}

}  // namespace tolka
