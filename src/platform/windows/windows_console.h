// Standard output and input of a Windows process as the program's console.
// On the console the converter draws through the console API, plain text
// goes out as UTF-16 and keys are the console's key events; redirected,
// standard output is a byte stream and standard input's bytes are the keys.
#pragma once

#include <windows.h>

#include <string>

#include "platform/console_host.h"
#include "platform/pending_output.h"
#include "platform/windows/windows_console_screen.h"

namespace tolka {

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
  void write_text_for_people(bool keep_utf8) override;
  bool output_shows(std::string_view text) const override;
  void write_errors_for_people(bool keep_utf8) override;
  ErrorCode output_refusal() const override {
    return pending_.refusal() != ErrorCode::none ? pending_.refusal() : screen_.refusal();
  }
  void write_to_error_output(std::string_view bytes) override;
  std::string poll_key() override;
  void wait_for_any_key() override;
  TerminalSize terminal_size() const override { return size_; }
  // Text reaches the console as UTF-16, whatever its code page.
  bool terminal_is_utf8() const override { return true; }
  std::chrono::steady_clock::time_point now() const override;
  // Nothing here sends terminal sequences, so there are none to undo; the
  // cursor and the colours are put back from what was found at start.
  void set_restore_bytes(std::string_view) override {}
  ConsoleScreen* console_screen() override { return output_is_console_ ? &screen_ : nullptr; }

 private:
  // Each sets its handle up and gives the mode it was found in.
  bool take_console_output(DWORD& found_mode);
  bool take_keyboard(DWORD& found_mode);
  void write_to_console();
  void write_to_stream();
  std::string poll_console_key();
  std::string poll_redirected_key();
  void drop_waiting_keys();

  HANDLE output_;
  HANDLE input_;
  bool output_is_console_ = false;
  bool input_is_console_ = false;
  bool input_ended_ = false;
  TerminalSize size_;
  WindowsConsoleScreen screen_;
  PendingOutput pending_;
  std::wstring wide_;  // the console output as UTF-16, reused
  // Redirected text for people: 0 when bytes go as given, else the code
  // page they are written in.
  UINT text_code_page_ = 0;
  // The same for standard error, when it is not the console.
  UINT error_code_page_ = 0;
  std::string text_;  // redirected text in that form, reused
};

}  // namespace tolka
