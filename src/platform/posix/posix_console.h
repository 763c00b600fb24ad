// Standard output and input of a POSIX process as the program's console.
#pragma once

#include <string>

#include "platform/console_host.h"

namespace tolka {

class PosixConsole final : public ConsoleHost {
 public:
  PosixConsole();
  ~PosixConsole() override;

  bool output_is_console() const override { return output_is_console_; }
  bool input_is_console() const override { return input_is_console_; }
  void write(std::string_view bytes) override;
  void flush() override;
  std::string poll_key() override;
  void wait_for_any_key() override;

 private:
  bool output_is_console_ = false;
  bool input_is_console_ = false;
  bool input_ended_ = false;
  std::string pending_;
};

}  // namespace tolka
