// The console's output when standard output is a console drawn through calls
// (the Windows console): the 80-column model mapped onto the visible window
// of its screen buffer. Output starts at the cursor; the window's bottom row
// is never written nor scrolled (started there, the first output scrolls the
// rows above it once and goes on one row higher). From the first output the
// cursor is hidden and text is light grey on black; the host puts both back
// at the end. The status line is rewritten in place, cut to the window's
// width, at most every redraw_interval; rows that stay are written whole.
// Texts of the data files are shown through the DOS character table, so no
// byte of theirs reaches the console as a control.
#pragma once

#include <chrono>
#include <string>

#include "driver/output_pacing.h"
#include "driver/screen_writer.h"
#include "driver/status_row.h"
#include "platform/clock.h"
#include "platform/console_screen.h"

namespace tolka {

class ScreenBufferWriter final : public ScreenWriter {
 public:
  static constexpr std::chrono::microseconds redraw_interval = OutputPacing::frame;

  ScreenBufferWriter(ConsoleScreen& screen, const Clock& clock);

  void text(std::string_view bytes, TextSource source) override;
  void line_end() override;
  bool to_column_1() override;
  bool clear_row() override;
  void end_progress() override;
  void report(std::string_view bytes) override;
  void flush() override;
  // The status line's own pacing decides; nothing else waits.
  void flush_when_due() override { flush(); }

 private:
  void start_screen();
  void before_output();
  void put(std::u16string_view characters);
  void take_dos_characters(std::string_view bytes);
  void put_bytes(std::string_view bytes);
  void put_rows(std::string_view bytes);
  void new_row();
  void close_row();
  void draw_progress();
  bool redraw_due() const;
  int width() const { return window_.right - window_.left + 1; }

  ConsoleScreen& screen_;
  const Clock& clock_;
  bool started_ = false;
  CellArea window_;
  CellArea scrolled_;             // the rows a line end scrolls: all but the bottom one
  int cursor_row_ = 0;            // in the buffer
  int cursor_column_ = 0;         // from the window's left edge; width() means the wrap is due
  bool cursor_in_place_ = false;  // whether the console's cursor stands there too
  std::u16string characters_;     // a text on its way to the screen; reused
  StatusRow row_;
  bool draw_at_once_ = true;  // the first one, and the first after a row that stays
  std::chrono::steady_clock::time_point last_drawn_;
};

}  // namespace tolka
