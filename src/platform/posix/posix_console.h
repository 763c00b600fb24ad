// Standard output and input of a POSIX process as the program's console.
// When standard input is the console it is read in raw mode and its
// terminal sequences are turned into PC keys; otherwise its bytes are the
// keys, one per poll. Whatever the console flags changed on the terminal is
// given back once at the end, or at a signal that ends the process. It is
// the host's output, its keyboard and, while standard output is a terminal,
// what the window is: the three share the one terminal.
#pragma once

#include <chrono>
#include <string>

#include "platform/console_host.h"
#include "platform/keyboard.h"
#include "platform/pending_output.h"
#include "platform/terminal_window.h"

namespace tolka {

class PosixConsole final : public ConsoleHost, public Keyboard, public TerminalWindow {
 public:
  // Without take_keys, standard input is never read nor put into raw mode.
  explicit PosixConsole(bool take_keys = true);
  ~PosixConsole() override;

  bool output_is_console() const override { return output_is_console_; }
  bool input_is_console() const override { return input_is_console_; }
  void write(std::string_view bytes) override;
  void flush() override;
  ErrorCode output_refusal() const override { return pending_.refusal(); }
  void write_to_error_output(std::string_view bytes) override;
  std::string poll_key() override;
  void wait_for_any_key() override;
  // The window's size is asked of the terminal each time: one call a frame.
  TerminalSize window_size() const override;
  bool is_utf8() const override { return utf8_; }
  void set_restore_bytes(std::string_view bytes) override;

  // The terminal's window while standard output is the terminal, else null.
  TerminalWindow* terminal() { return output_is_console_ ? this : nullptr; }

 private:
  std::string next_stream_byte();
  std::string next_typed_key();
  bool read_typed(int timeout_ms);

  bool output_is_console_ = false;
  bool input_is_console_ = false;
  bool input_ended_ = false;
  bool utf8_ = false;
  PendingOutput pending_;
  std::string typed_;  // console bytes read but not yet taken as keys
  // Before then, a poll with no key waiting here does not ask the terminal.
  std::chrono::steady_clock::time_point next_key_check_{};
};

}  // namespace tolka
