// The screen buffer of a Windows console, drawn through the console API.
// The first write the console refuses is kept as the output's refusal, and
// nothing is drawn after it.
#pragma once

#include <windows.h>

#include "errors/error_code.h"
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

  ErrorCode refusal() const { return refusal_; }

 private:
  bool refused() const { return refusal_ != ErrorCode::none; }

  HANDLE output_;
  ErrorCode refusal_ = ErrorCode::none;
};

}  // namespace tolka
