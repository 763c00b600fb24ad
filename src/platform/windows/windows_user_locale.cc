// Texts for the user on Windows: UTF-8 whatever the ANSI code page. On the
// console the program's text reaches the screen as UTF-16 (WriteConsoleW),
// so every DOS character shows; a file or a pipe gets UTF-8, which current
// Windows tools read. The ANSI code page (1252 and the like) holds few of
// the DOS characters, so choosing by it would show most of them as "?".
#include "platform/user_locale.h"

namespace tolka {

bool user_locale_is_utf8() { return true; }

}  // namespace tolka
