// The screen buffer of a Windows console, drawn through the console API:
// cells read and written as blocks, rows scrolled in one call, the window
// placed absolutely. The first write the console refuses is kept as the
// output's refusal, and nothing is drawn after it.
#pragma once

#include <windows.h>

#include <vector>

#include "errors/error_code.h"
#include "platform/console_screen.h"

namespace tolka {

class WindowsConsoleScreen final : public ConsoleScreen {
 public:
  explicit WindowsConsoleScreen(HANDLE output) : output_(output) {}

  ScreenGeometry geometry() const override;
  void read(CellArea area, std::span<ScreenCell> cells) const override;
  void write(CellArea area, std::span<const ScreenCell> cells) override;
  void scroll_up(CellArea area, int rows, CellColours colours) override;
  int feed_lines(CellPosition last_row, int rows,
                 std::span<const ScreenCell> last_row_after) override;
  void move_window(CellArea area) override;
  void move_cursor(CellPosition to) override;
  void show_cursor(bool visible) override;

  ErrorCode refusal() const { return refusal_; }

 private:
  bool refused() const { return refusal_ != ErrorCode::none; }
  void write_rows(CellArea area, std::span<const ScreenCell> cells);

  HANDLE output_;
  ErrorCode refusal_ = ErrorCode::none;
  mutable std::vector<CHAR_INFO> block_;  // the cells of one call; reused
};

}  // namespace tolka
