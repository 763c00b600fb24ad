// The console's output when standard output is a terminal: VT sequences that
// map the 80-column model onto it. From the first output the cursor is hidden,
// text is light grey on black and the terminal's bottom row is kept out of
// scrolling. The status line is rewritten in place (carriage return, the
// text cut to the terminal's width, erase to the end of the row), at most
// every redraw_interval, and texts from the data files are shown through the
// DOS character table so that none of their bytes acts as a control.
#pragma once

#include <chrono>
#include <string>

#include "driver/screen_writer.h"
#include "platform/console_host.h"

namespace tolka {

class TerminalWriter final : public ScreenWriter {
 public:
  static constexpr std::chrono::microseconds redraw_interval{1'000'000 / 30};

  explicit TerminalWriter(ConsoleHost& host);

  void text(std::string_view bytes, TextSource source) override;
  void line_end() override;
  bool to_column_1() override;
  bool clear_row() override;
  void end_progress() override;
  void report(std::string_view bytes) override;
  void flush() override;
  // The terminal shows every poll's state at once; the redraw throttle
  // already keeps the status line from costing a write per area.
  void flush_when_due() override { flush(); }

 private:
  void emit(std::string_view bytes);
  void show(std::string_view bytes);
  void start_screen();
  void close_row();
  void draw_progress();
  bool redraw_due() const;

  ConsoleHost& host_;
  const TerminalSize size_;
  const bool utf8_;
  bool started_ = false;
  std::string shown_;  // a text on its way to the host; its buffer is reused
  // Between clear_row and the end of the line, the row is collected here and
  // drawn in one piece.
  bool row_open_ = false;
  std::string row_;
  // The latest progress line, while it has not been drawn.
  bool progress_pending_ = false;
  std::string progress_;
  bool draw_at_once_ = true;  // the first one, and the first after a row that stays
  std::chrono::steady_clock::time_point last_drawn_;
};

// The first columns of a UTF-8 text: every character one column.
std::string first_columns(std::string_view utf8, int columns);

}  // namespace tolka
