/*
 * Asks the kernel for a terminal's window size.
 */
#include "platform/posix/posix_terminal_size.h"

#include <sys/ioctl.h>

namespace tolka {

TerminalSize terminal_size_of(int fd) {
  winsize size{};
  // A zero dimension counts as unreported even when ioctl succeeds.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

}  // namespace tolka
