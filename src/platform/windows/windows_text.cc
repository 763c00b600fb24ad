/*
 * Converts in two passes each way: the first call, given no buffer, measures the result, and the
 * second fills a string of exactly that size.
 */
#include "platform/windows/windows_text.h"

#include <windows.h>

namespace tolka {

std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), bytes, nullptr, nullptr);
  return result;
}

std::optional<std::wstring> wide_from_utf8(std::string_view text) {
  // The API fails on a length of zero, so without this return an empty text would come out as
  // nullopt, like invalid bytes.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring result(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), units);
  return result;
}

}  // namespace tolka
