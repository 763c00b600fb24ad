// Standard output and input of a Windows process as the program's console.
// On the console itself keys come from the keyboard (Ctrl+C as a key,
// Ctrl+Break kept from ending the run); redirected, standard input's bytes
// are the keys.
#pragma once

#include <windows.h>

#include <string>

#include "platform/console_host.h"

namespace tolka {

// The key code the C runtime's _getch gives for an ordinary key, or 0 / 0xE0
// followed by the scan code for an extended key, as the program's key text:
// one byte, or a zero byte and the scan code.
std::string key_from_getch(int first, int (*next)());

class WindowsConsole final : public ConsoleHost {
 public:
  WindowsConsole();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  bool output_is_console() const override { return output_is_console_; }
  bool input_is_console() const override { return input_is_console_; }
  void write(std::string_view bytes) override;
  void flush() override;
  std::string poll_key() override;
  void wait_for_any_key() override;

 private:
  std::string poll_console_key();
  std::string poll_redirected_key();

  HANDLE output_;
  HANDLE input_;
  bool output_is_console_ = false;
  bool input_is_console_ = false;
  DWORD saved_input_mode_ = 0;
  bool input_ended_ = false;
  std::string pending_;
};

}  // namespace tolka
