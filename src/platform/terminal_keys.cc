#include "platform/terminal_keys.h"

#include <cstdint>

#include "platform/keyboard.h"

namespace tolka {
namespace {

// Longer than any key a terminal sends; a run of parameter bytes this long
// is not a key and is dropped.
constexpr std::size_t longest_sequence = 32;

namespace scan {
constexpr std::uint8_t shift_tab = 0x0F, f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F;
constexpr std::uint8_t f6 = 0x40, f7 = 0x41, f8 = 0x42, f9 = 0x43, f10 = 0x44, f11 = 0x85;
constexpr std::uint8_t f12 = 0x86, home = 0x47, up = 0x48, page_up = 0x49, left = 0x4B;
constexpr std::uint8_t right = 0x4D, end = 0x4F, down = 0x50, page_down = 0x51, insert = 0x52;
constexpr std::uint8_t del = 0x53, ctrl_2 = 0x03;
}  // namespace scan

template <typename Code>
struct KeyOf {
  Code code;
  std::uint8_t scan_code;
};

// Keys named by the final letter of "ESC [ ... x" or "ESC O x"; the lower
// case arrows are the modified arrows of rxvt.
constexpr KeyOf<char> letter_keys[] = {
    {'A', scan::up},   {'B', scan::down}, {'C', scan::right},     {'D', scan::left},
    {'a', scan::up},   {'b', scan::down}, {'c', scan::right},     {'d', scan::left},
    {'H', scan::home}, {'F', scan::end},  {'Z', scan::shift_tab}, {'P', scan::f1},
    {'Q', scan::f2},   {'R', scan::f3},   {'S', scan::f4},
};

// Keys numbered by the first parameter of "ESC [ n ~" (VT220 and xterm).
constexpr KeyOf<int> numbered_keys[] = {
    {1, scan::home}, {7, scan::home},    {2, scan::insert},    {3, scan::del},  {4, scan::end},
    {8, scan::end},  {5, scan::page_up}, {6, scan::page_down}, {11, scan::f1},  {12, scan::f2},
    {13, scan::f3},  {14, scan::f4},     {15, scan::f5},       {17, scan::f6},  {18, scan::f7},
    {19, scan::f8},  {20, scan::f9},     {21, scan::f10},      {23, scan::f11}, {24, scan::f12},
};

// The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
constexpr KeyOf<char> console_function_keys[] = {
    {'A', scan::f1}, {'B', scan::f2}, {'C', scan::f3}, {'D', scan::f4}, {'E', scan::f5},
};

// 0 for a code the table does not hold.
template <typename Code, std::size_t n>
std::uint8_t scan_code_of(const KeyOf<Code> (&table)[n], Code code) {
  for (const KeyOf<Code>& key : table) {
    if (key.code == code) return key.scan_code;
  }
  return 0;
}

DecodedKey extended(std::size_t length, std::uint8_t scan_code) {
  if (scan_code == 0) return {length, {}};
  return {length, std::string{'\0', static_cast<char>(scan_code)}};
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
    return extended(4, scan_code_of(console_function_keys, bytes[3]));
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
      // rxvt marks its modified keys with the other final bytes
      return extended(i + 1, scan_code_of(numbered_keys, first_parameter(parameters)));
    default:
      return extended(i + 1, scan_code_of(letter_keys, final));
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
  return extended(i + 1, scan_code_of(letter_keys, bytes[i]));
}

DecodedKey escape_sequence(std::string_view bytes, bool complete) {
  if (bytes.size() == 1) return complete ? DecodedKey{1, std::string(1, escape_key)} : DecodedKey{};
  switch (bytes[1]) {
    case escape_key:
      return {1, std::string(1, escape_key)};  // Escape pressed twice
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
    case escape_key:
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
