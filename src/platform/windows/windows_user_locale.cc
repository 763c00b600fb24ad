// The user's locale on Windows: the ANSI code page the C runtime's locale
// follows, which is UTF-8 only where the system was set to it.
#include <windows.h>

#include "platform/user_locale.h"

namespace tolka {

bool user_locale_is_utf8() { return GetACP() == CP_UTF8; }

}  // namespace tolka
