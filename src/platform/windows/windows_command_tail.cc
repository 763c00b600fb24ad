/*
 * Splits up a Windows command line by plain scans and returns views into the caller's characters,
 * which must outlive them.
 */
#include "platform/windows/windows_command_tail.h"

namespace tolka {

std::wstring_view command_tail_of(std::wstring_view command_line) {
  bool quoted = false;
  std::size_t end = 0;
  for (; end < command_line.size(); ++end) {
    const wchar_t c = command_line[end];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && (c == L' ' || c == L'\t')) {
      break;
    }
  }
  // With no blank outside quotes, end equals the size and substr gives an empty view instead of
  // throwing.
  return command_line.substr(end);
}

std::wstring_view without_trailing_blanks(std::wstring_view tail) {
  const std::size_t last = tail.find_last_not_of(L" \t");
  return last == std::wstring_view::npos ? std::wstring_view() : tail.substr(0, last + 1);
}

std::vector<std::wstring_view> typed_words_of(std::wstring_view tail) {
  std::vector<std::wstring_view> words;
  std::size_t i = 0;
  while (true) {
    while (i < tail.size() && (tail[i] == L' ' || tail[i] == L'\t')) ++i;
    if (i == tail.size()) break;
    const std::size_t start = i;
    bool quoted = false;
    std::size_t backslashes = 0;
    for (; i < tail.size(); ++i) {
      const wchar_t c = tail[i];
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      if (c == L'"') {
        // In `\"a b` the count is 1, so quoting stays off and the blank splits; in `\\"a b` it is
        // 2 and the blank is kept.
        if (backslashes % 2 == 0) quoted = !quoted;
      } else if (!quoted && (c == L' ' || c == L'\t')) {
        break;
      }
      // Only an unbroken run directly before a quote counts.
      backslashes = 0;
    }
    words.push_back(tail.substr(start, i - start));
  }
  return words;
}

}  // namespace tolka
