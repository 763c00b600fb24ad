// What TerminalRenderer sends a terminal of 80 x 25 before its first output:
// the cursor hidden, the bottom row left, the rows above it made the scroll
// region, light grey on black.
#pragma once

#include <string>

namespace tolka::testing {

inline const std::string terminal_setup =
    "\x1b[?25l"
    "\x1b"
    "D"
    "\x1b[A"
    "\x1b"
    "7"
    "\x1b[1;24r"
    "\x1b"
    "8"
    "\x1b[0;37;40m";

}  // namespace tolka::testing
