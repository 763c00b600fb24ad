// The screen model's frames on a console drawn through calls (the Windows
// console): the 80-column model mapped onto the visible window of its
// screen buffer, drawn by frames (see ScreenFrame), every row that stays
// kept in the buffer's scrollback. Every byte is shown as its DOS character,
// so no byte of the data files reaches the console as a control.
#pragma once

#include <string>

#include "driver/screen_frame.h"
#include "driver/screen_renderer.h"
#include "platform/console_screen.h"

namespace tolka {

class ConsoleRenderer final : public ScreenRenderer {
 public:
  explicit ConsoleRenderer(ConsoleScreen& screen) : frame_(screen) {}

  std::size_t rows_kept() const override { return 0; }
  void draw(const DrawList& list) override;
  void send() override;

 private:
  void take_dos_characters(std::string_view bytes);
  void draw_report(std::string_view bytes);
  void end_row();

  ScreenFrame frame_;
  bool in_row_ = false;        // drawing a row that stays
  std::u16string characters_;  // a text on its way to the frame; reused
};

}  // namespace tolka
