// The console's output seam: standard output (and standard error) as the
// program writes to it, and whether standard output is the console, which
// is fixed once at start. The keyboard (keyboard.h) and what the window is
// (terminal_window.h, console_screen.h) are seams of their own.
#pragma once

#include <string_view>

#include "errors/error_code.h"

namespace tolka {

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  // Whether standard output is the console (a terminal), decided once at
  // start and fixed for the run.
  virtual bool output_is_console() const = 0;

  // Bytes for standard output. Hosts buffer them in the process; nothing is
  // guaranteed to reach the output before flush().
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // From now on the writes are text for people in UTF-8 with LF line ends,
  // each holding whole characters. Where standard output is a file or a
  // pipe on a host whose text files have their own line ends and code page
  // (Windows: CR LF, the console's output code page, as its own commands
  // write them), the host turns them into those; keep_utf8 keeps UTF-8. On a
  // host whose text files are UTF-8 with LF line ends they already are.
  virtual void write_text_for_people(bool keep_utf8) { static_cast<void>(keep_utf8); }
  // Whether every character of a UTF-8 text shows as itself on standard
  // output as the writes now reach it (a code page may lack some).
  virtual bool output_shows(std::string_view text) const {
    static_cast<void>(text);
    return true;
  }
  // From now on what goes to standard error is text for people as well, in
  // the form write_text_for_people gives standard output: where standard
  // error is a file or a pipe, the host's own line ends and code page.
  virtual void write_errors_for_people(bool keep_utf8) { static_cast<void>(keep_utf8); }
  // Why the first write to standard output that was refused failed (a
  // closed pipe, a full disk...), or ErrorCode::none. From that refusal on,
  // the host drops whatever is written to standard output.
  virtual ErrorCode output_refusal() const = 0;
  // Writes the bytes to standard error at once. A refusal there is passed
  // over: nothing is left to tell it.
  virtual void write_to_error_output(std::string_view bytes) = 0;
};

}  // namespace tolka
