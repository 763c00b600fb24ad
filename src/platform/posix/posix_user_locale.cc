// The user's locale on POSIX: LC_ALL, LC_CTYPE and LANG as the C library
// reads them, without changing the program's own locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/user_locale.h"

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

}  // namespace

bool user_locale_is_utf8() {
  // The program itself keeps the C locale; the user's is only looked at.
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return locale_name_is_utf8(character_set_locale_name());
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  freelocale(user);
  return utf8;
}

}  // namespace tolka
