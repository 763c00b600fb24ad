// The console's output when standard output is a console drawn through calls
// (the Windows console): the 80-column model mapped onto the visible window
// of its screen buffer, drawn by frames (see ScreenFrame). Output starts at
// the cursor; the window's bottom row is kept as it was shown (started
// there, the first output lets the top row leave the window and goes on one
// row higher). From the first output the cursor is hidden and text is light
// grey on black; the host puts both back at the end. The status line is
// rewritten in place, cut to the window's width; rows that stay are written
// whole. A frame is sent at the first key poll a thirtieth of a second after
// the last one, and whenever the output is flushed. Texts of the data files
// are shown through the DOS character table, so no byte of theirs reaches
// the console as a control.
#pragma once

#include <chrono>
#include <string>

#include "driver/output_pacing.h"
#include "driver/screen_frame.h"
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
  void flush_when_due() override;

 private:
  void before_output();
  void take_dos_characters(std::string_view bytes);
  void put_bytes(std::string_view bytes);
  void close_row();
  void draw_progress();

  ScreenFrame frame_;
  OutputPacing pacing_;
  std::u16string characters_;  // a text on its way to the frame; reused
  StatusRow row_;
};

}  // namespace tolka
