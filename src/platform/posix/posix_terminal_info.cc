#include "platform/posix/posix_terminal_info.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tolka {
namespace {

// The locale name that governs the character set, as the C library picks it.
std::string character_set_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool names_utf8(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

}  // namespace

TerminalSize terminal_size_of(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

bool locale_is_utf8() {
  // The program itself keeps the C locale; the user's is only looked at.
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return names_utf8(character_set_locale_name());
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  freelocale(user);
  return utf8;
}

}  // namespace tolka
