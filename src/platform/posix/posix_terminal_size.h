// What the terminal behind a file descriptor can show: its size.
#pragma once

#include "platform/console_host.h"

namespace tolka {

// The size the terminal reports; 80 by 25 when it reports none.
TerminalSize terminal_size_of(int fd);

}  // namespace tolka
