/*
 * Searches a lower-cased copy, so "UTF8" and "Utf-8" match alike wherever they stand; 65001 is
 * Windows' code page number for UTF-8.
 */
#include "platform/user_locale.h"

#include <string>

#include "platform/ascii_case.h"

namespace tolka {

bool locale_name_is_utf8(std::string_view name) {
  std::string lower;
  lower.reserve(name.size());
  for (const char c : name) lower += ascii_lower(c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos ||
         lower.find("65001") != std::string::npos;
}

}  // namespace tolka
