// A console screen buffer in memory: cells with characters and colours, a
// visible window, a cursor. It behaves as the Windows console does for the
// calls of ConsoleScreen and records what a renderer must never do.
#pragma once

#include <string>
#include <vector>

#include "platform/console_screen.h"

namespace tolka::testing {

class FakeConsoleScreen final : public ConsoleScreen {
 public:
  struct Cell {
    char16_t character = u' ';
    CellColours colours = 0x1E;  // found there before the program ran
  };

  FakeConsoleScreen(int columns, int rows, CellArea visible)
      : columns_(columns), cells(static_cast<std::size_t>(columns * rows)), area(visible) {}

  CellArea window() const override { return area; }
  CellPosition cursor() const override { return at; }
  void move_cursor(CellPosition to) override {
    at = to;
    ++moves;
  }
  void write(std::u16string_view characters) override {
    written.emplace_back(characters);
    for (const char16_t c : characters) {
      if (c < 0x20) control_written = true;
      if (at.column >= columns_) control_written = true;  // past the row's end
      cell(at) = {c, colours};
      // The console wraps its cursor after the last column by itself.
      if (++at.column == columns_) at = {0, at.row + 1};
    }
  }
  void blank(CellPosition from, int count, CellColours with) override {
    for (int i = 0; i < count; ++i) cell({from.column + i, from.row}) = {u' ', with};
  }
  void scroll_up(CellArea moved, CellColours with) override {
    ++scrolls;
    for (int row = moved.top; row <= moved.bottom; ++row) {
      for (int column = moved.left; column <= moved.right; ++column) {
        cell({column, row}) = row < moved.bottom ? cell({column, row + 1}) : Cell{u' ', with};
      }
    }
  }
  void set_colours(CellColours set) override { colours = set; }
  void show_cursor(bool visible) override { cursor_visible = visible; }

  // Every row's characters from the left edge, trailing blanks dropped.
  std::u16string row(int r) const {
    std::u16string text;
    for (int column = 0; column < columns_; ++column) text += cells[index({column, r})].character;
    return text.substr(0, text.find_last_not_of(u' ') + 1);
  }
  void fill_rows_with_markers() {
    for (int r = 0; r < static_cast<int>(cells.size()) / columns_; ++r) {
      const std::string marker = "marker " + std::to_string(r);
      for (std::size_t i = 0; i < marker.size() && static_cast<int>(i) < columns_; ++i) {
        cell({static_cast<int>(i), r}).character = static_cast<char16_t>(marker[i]);
      }
    }
  }
  Cell& cell(CellPosition p) { return cells.at(index(p)); }

  int columns_;
  std::vector<Cell> cells;
  CellArea area;
  CellPosition at;
  CellColours colours = 0x1E;
  bool cursor_visible = true;
  bool control_written = false;
  std::vector<std::u16string> written;  // each write, in order
  int moves = 0;
  int scrolls = 0;

 private:
  std::size_t index(CellPosition p) const {
    return static_cast<std::size_t>(p.row * columns_ + p.column);
  }
};

}  // namespace tolka::testing
