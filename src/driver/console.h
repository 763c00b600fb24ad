// The 80-column console model: a logical cursor column from 1 to 81 (the wrap
// after column 80 is deferred to the next character), the fit rule that starts
// a new line for an item that does not fit, the status line and the keyboard
// poll. Standard output gets it as a byte stream (line ends as CR LF, no
// going back to column 1) or, on the console, drawn in place by a screen
// model and its renderer; a console made without either shows nothing and
// formats nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/output_pacing.h"
#include "driver/screen_model.h"
#include "platform/clock.h"
#include "platform/console_host.h"
#include "platform/keyboard.h"

namespace tolka {

// The decimal digits of n, "-" in front when negative, no blanks.
std::string number_text(std::int32_t n);

// The logical column after writing that many characters from the given one.
int column_after(int column, std::size_t characters);

class Console {
 public:
  static constexpr int width = 80;

  // Shows nothing, has no keys: the console of a run that is only watched
  // through its files.
  Console() = default;
  // On standard output; with a renderer, drawn in place on the console.
  Console(ConsoleHost& output, Keyboard& keyboard, const Clock& clock,
          ScreenRenderer* renderer = nullptr);

  void print_text(std::string_view text) { print_item(text, TextSource::program); }
  void print_line(std::string_view text);
  // A sign position (blank or "-"), the digits, one trailing blank.
  void print_number(std::int32_t n);
  void to_column_1();
  void clear_status();
  void show_progress(std::int32_t n, std::int32_t total, std::string_view name);
  void show_skipped(std::int32_t n, std::string_view name);
  // Raw bytes of the error report, outside the model: their CR and LF act.
  void report(std::string_view bytes);

  // Sends pending output first when a frame has passed, so the screen is
  // current while keys are read.
  std::string poll_key();
  // Everything written so far reaches the output now: before the program
  // ends, reports or waits.
  void flush();

  // The "Hit any key" prompt is for a person at the console only.
  bool both_ends_are_console() const;
  void wait_for_any_key();

 private:
  void print_item(std::string_view text, TextSource source);
  void line_end();
  std::size_t start_status_line();
  bool fits_in_one_piece(std::size_t text_start, std::size_t name_size) const;

  ConsoleHost* output_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  std::optional<OutputPacing> pacing_;
  std::optional<ScreenModel> screen_;
  int column_ = 1;
  std::string line_;  // a status line in the making; its buffer is reused
};

}  // namespace tolka
