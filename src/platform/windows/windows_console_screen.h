// The screen buffer of a Windows console, drawn through the console API.
#pragma once

#include <windows.h>

#include "platform/console_screen.h"

namespace tolka {

class WindowsConsoleScreen final : public ConsoleScreen {
 public:
  explicit WindowsConsoleScreen(HANDLE output) : output_(output) {}

  CellArea window() const override;
  CellPosition cursor() const override;
  void move_cursor(CellPosition to) override;
  void write(std::u16string_view characters) override;
  void blank(CellPosition from, int count, CellColours colours) override;
  void scroll_up(CellArea area, CellColours colours) override;
  void set_colours(CellColours colours) override;
  void show_cursor(bool visible) override;

 private:
  HANDLE output_;
};

}  // namespace tolka
