// The console seam: standard output, standard input as a keyboard, and the two
// console flags, which are fixed once at start.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "errors/error_code.h"
#include "platform/clock.h"
#include "platform/console_screen.h"

namespace tolka {

// The Escape key, as poll_key gives it and as a terminal's sequences start.
inline constexpr char escape_key = 27;

// The size of the terminal in character cells.
struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

// Its clock (now()) spaces out the redraws.
class ConsoleHost : public Clock {
 public:
  virtual ~ConsoleHost() = default;

  // Whether standard output / standard input are the console (a terminal),
  // decided once at start and fixed for the run.
  virtual bool output_is_console() const = 0;
  virtual bool input_is_console() const = 0;

  // Bytes for standard output. Hosts buffer them in the process; nothing is
  // guaranteed to reach the output before flush().
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // From now on the writes are text for people in UTF-8 with LF line ends,
  // each holding whole characters. Where standard output is a file or a
  // pipe on a host whose text files have their own line ends and code page
  // (Windows: CR LF, the console's output code page, as its own commands
  // write them), the host turns them into those; keep_utf8 keeps UTF-8.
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

  // Never blocks: one key (one byte, or a zero byte and a scan code for an
  // extended key), or the empty text when none is waiting. The end of
  // standard input just means no more keys.
  virtual std::string poll_key() = 0;

  // The "Hit any key" end: after a short pause, drops the keys typed so
  // far, waits for one key (not echoed) and drops the rest of its bytes.
  virtual void wait_for_any_key() = 0;

  // What a writer for the terminal needs to know; only asked when standard
  // output is the console. The size as it was at start.
  virtual TerminalSize terminal_size() const = 0;
  // Whether the terminal shows UTF-8 (its locale says so); else only ASCII
  // is safe to show.
  virtual bool terminal_is_utf8() const = 0;
  // The bytes that give the terminal back as it was found (cursor, colours,
  // scrolling). The host writes them once at whatever end the program
  // takes, a signal included, after the output still pending.
  virtual void set_restore_bytes(std::string_view bytes) = 0;

  // The console as a buffer of cells drawn through calls, on a host whose
  // console is one (Windows); null where the console is a terminal that
  // takes sequences. Only asked when standard output is the console. The
  // host puts the cursor and the colours back as it found them at the end.
  virtual ConsoleScreen* console_screen() { return nullptr; }
};

}  // namespace tolka
