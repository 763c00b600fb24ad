// What the terminal behind a file descriptor can show: its size and whether
// the locale's character set is UTF-8.
#pragma once

#include "platform/console_host.h"

namespace tolka {

// The size the terminal reports; 80 by 25 when it reports none.
TerminalSize terminal_size_of(int fd);

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) uses UTF-8. A locale
// that is named but not installed is judged by its name.
bool locale_is_utf8();

}  // namespace tolka
