// The console drawn through calls (the Windows console): the 80-column model
// mapped onto the visible window of its screen buffer, drawn by frames (see
// ScreenFrame). Every byte is shown as its DOS character, so no byte of the
// data files reaches the console as a control.
#pragma once

#include <string>

#include "driver/in_place_writer.h"
#include "driver/screen_frame.h"
#include "platform/clock.h"
#include "platform/console_screen.h"

namespace tolka {

class ScreenBufferWriter final : public InPlaceWriter {
 public:
  ScreenBufferWriter(ConsoleScreen& screen, const Clock& clock);

 private:
  void collect(std::string& row, std::string_view bytes, TextSource source) override;
  void draw_text(std::string_view bytes, TextSource source) override;
  void draw_line_end(bool after_progress) override;
  void draw_column_1() override;
  void draw_row(std::string_view row, bool with_line_end) override;
  void draw_progress(std::string_view line) override;
  void draw_report(std::string_view bytes) override;
  void send() override;

  void take_dos_characters(std::string_view bytes);

  ScreenFrame frame_;
  std::u16string characters_;  // a text on its way to the frame; reused
};

}  // namespace tolka
