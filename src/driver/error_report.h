// The error report on the console: its text (see errors/failure.h)
// through the screen writer, then, only when standard input and output are
// both the console, the "Hit any key to return to system" prompt.
#pragma once

#include <cstdint>

#include "driver/failure.h"
#include "driver/screen_writer.h"
#include "platform/console_host.h"

namespace tolka {

// Writes the report and, when both ends are the console, waits for a key.
// The caller closes the files between the two halves.
void write_error_report(const Failure& failure, std::uint16_t load_segment, ScreenWriter& writer);
void await_key_if_console(ConsoleHost& host, ScreenWriter& writer);

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 255;

}  // namespace tolka
