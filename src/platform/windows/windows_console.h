// Standard output and input of a Windows process as the program's console.
// On the console itself the output goes through the console's own terminal
// sequences (virtual-terminal processing) as UTF-16, and keys come from the
// keyboard, Ctrl+C and Ctrl+Break included; redirected, standard output is a
// byte stream and standard input's bytes are the keys.
#pragma once

#include <windows.h>

#include <string>

#include "platform/console_host.h"

namespace tolka {

// The key code the C runtime's _getch gives for an ordinary key, or 0 / 0xE0
// followed by the scan code for an extended key, as the program's key text:
// one byte, or a zero byte and the scan code.
std::string key_from_getch(int first, int (*next)());

// How many leading bytes of text are whole UTF-8 characters: a character cut
// by the end of the text waits for the rest of its bytes.
std::size_t whole_utf8_prefix(std::string_view text);

class WindowsConsole final : public ConsoleHost {
 public:
  // Without take_keys, standard input is never read and its mode is kept.
  explicit WindowsConsole(bool take_keys = true);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  bool output_is_console() const override { return output_is_console_; }
  bool input_is_console() const override { return input_is_console_; }
  void write(std::string_view bytes) override;
  void flush() override;
  ErrorCode output_refusal() const override { return output_refusal_; }
  void write_to_error_output(std::string_view bytes) override;
  std::string poll_key() override;
  void wait_for_any_key() override;
  TerminalSize terminal_size() const override { return size_; }
  // Text reaches the console as UTF-16, whatever its code page.
  bool terminal_is_utf8() const override { return true; }
  std::chrono::steady_clock::time_point now() const override;
  void set_restore_bytes(std::string_view bytes) override;

 private:
  // Each sets its handle up and gives the mode it was found in.
  bool take_console_output(DWORD& found_mode);
  bool take_keyboard(DWORD& found_mode);
  void write_to_console();
  void write_to_stream();
  std::string poll_console_key();
  std::string poll_redirected_key();

  HANDLE output_;
  HANDLE input_;
  bool output_is_console_ = false;
  bool input_is_console_ = false;
  bool input_ended_ = false;
  // A missing standard output handle refuses like a closed one.
  ErrorCode output_refusal_ = ErrorCode::none;
  TerminalSize size_;
  std::string pending_;  // output not yet written
  std::wstring wide_;    // the console output as UTF-16, reused
};

}  // namespace tolka
