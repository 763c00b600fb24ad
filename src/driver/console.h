// The 80-column console model: a logical cursor column from 1 to 81 (the wrap
// after column 80 is deferred to the next character), the fit rule that starts
// a new line for an item that does not fit, the status line and the keyboard
// poll.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/screen_writer.h"
#include "platform/console_host.h"

namespace tolka {

// The decimal digits of n, "-" in front when negative, no blanks.
std::string number_text(std::int32_t n);

class Console {
 public:
  static constexpr int width = 80;

  Console(ScreenWriter& writer, ConsoleHost& host) : writer_(writer), host_(host) {}

  void print_text(std::string_view text) { print_item(text, TextSource::program); }
  void print_line(std::string_view text);
  // A sign position (blank or "-"), the digits, one trailing blank.
  void print_number(std::int32_t n);
  void to_column_1();
  void clear_status();
  void show_progress(std::int32_t n, std::int32_t total, std::string_view name);
  void show_skipped(std::int32_t n, std::string_view name);

  // Lets the writer send pending output first when its pacing says so, so
  // the screen is current while keys are read.
  std::string poll_key();
  void flush() { writer_.flush(); }

 private:
  void print_item(std::string_view text, TextSource source);
  void line_end();

  ScreenWriter& writer_;
  ConsoleHost& host_;
  int column_ = 1;
};

}  // namespace tolka
