// How the inspection tool ends on trouble: one line on standard error,
// "tolka-show: " and a text saying what went wrong, and exit status 2.
// run_show ends with it; on the way a JSON output adds its trouble summary
// and lets it go on (send_trouble_summary).
#pragma once

#include <string>
#include <string_view>

#include "errors/error_code.h"

namespace tolka::show {

inline constexpr int exit_done = 0;
inline constexpr int exit_changes = 1;  // only the preview: a run would change MBASES.DAT
inline constexpr int exit_trouble = 2;

struct ShowFailure {
  std::string text;         // the line after "tolka-show: ", without its newline
  bool with_usage = false;  // the usage text follows the line
};

[[noreturn]] inline void raise_show_failure(std::string text, bool with_usage = false) {
  throw ShowFailure{std::move(text), with_usage};
}

// "NAME: MESSAGE", the message from the program's error table, for a file
// (or standard output) named as shown to the user.
[[noreturn]] inline void raise_file_failure(std::string_view shown_name, ErrorCode error) {
  raise_show_failure(std::string(shown_name) + ": " + std::string(error_message(error)));
}

}  // namespace tolka::show
