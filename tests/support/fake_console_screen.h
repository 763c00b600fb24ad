// A console screen buffer in memory: cells with characters and colours, a
// visible window, a cursor. It behaves as the Windows console does for the
// calls of ConsoleScreen (blocks clipped to the buffer, scrolls inside their
// area, a window placed anywhere in the buffer) and records what a renderer
// must never do. A test may resize the buffer between calls, as a terminal
// does.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_screen.h"

namespace tolka::testing {

class FakeConsoleScreen final : public ConsoleScreen {
 public:
  using Cell = ScreenCell;
  static constexpr CellColours found_colours = 0x1E;  // there before the program ran

  FakeConsoleScreen(int columns, int rows, CellArea visible)
      : columns_(columns),
        rows_(rows),
        cells(static_cast<std::size_t>(columns * rows), Cell{u' ', found_colours}),
        area(visible) {}

  ScreenGeometry geometry() const override { return {columns_, rows_, area, at, colours}; }
  void read(CellArea from, std::span<Cell> out) const override {
    ++reads;
    for (int row = from.top; row <= from.bottom; ++row) {
      for (int column = from.left; column <= from.right; ++column) {
        if (!inside({column, row})) continue;
        out[static_cast<std::size_t>((row - from.top) * from.columns() + column - from.left)] =
            cells[index({column, row})];
      }
    }
  }
  void write(CellArea to, std::span<const Cell> block) override {
    std::vector<std::u16string> rows;
    for (int row = to.top; row <= to.bottom; ++row) {
      std::u16string text;
      for (int column = to.left; column <= to.right; ++column) {
        const Cell& c =
            block[static_cast<std::size_t>((row - to.top) * to.columns() + column - to.left)];
        if (c.character < 0x20) control_written = true;
        text += c.character;
        if (inside({column, row})) cell({column, row}) = c;
      }
      rows.push_back(text.substr(0, text.find_last_not_of(u' ') + 1));
    }
    written.push_back(rows);
    called();
  }
  // Cut to the buffer, as the console does.
  void scroll_up(CellArea moved, int by, CellColours with) override {
    ++scrolls;
    moved.right = std::min(moved.right, columns_ - 1);
    moved.bottom = std::min(moved.bottom, rows_ - 1);
    for (int row = moved.top; row <= moved.bottom; ++row) {
      for (int column = moved.left; column <= moved.right; ++column) {
        cell({column, row}) =
            row + by <= moved.bottom ? cell({column, row + by}) : Cell{u' ', with};
      }
    }
    called();
  }
  // Each line feed moves the cursor down a row; on the last row it scrolls
  // the whole buffer up instead.
  int feed_lines(CellPosition last_row, int rows, std::span<const Cell> last_row_after) override {
    if (before_feed) std::exchange(before_feed, nullptr)(*this);
    if (last_row.row != rows_ - 1) bad_feed = true;
    const int moved = std::clamp(rows_ - 1 - last_row.row, 0, rows);
    const int left = rows - moved;
    for (int row = 0; row < std::min(left, rows_); ++row) fed_out.push_back(this->row(row));
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        cell({column, row}) = row + left < rows_ ? cell({column, row + left}) : Cell{u' ', colours};
      }
    }
    lines_fed += left;
    at = {0, std::min(last_row.row + moved, rows_ - 1)};
    // The bottom row's characters in the same call, in the console's
    // colours; where the feeds only moved the cursor, nothing is left of them.
    if (moved == 0) {
      for (std::size_t i = 0; i < last_row_after.size() && static_cast<int>(i) < columns_; ++i) {
        cell({static_cast<int>(i), at.row}) = {last_row_after[i].character, colours};
      }
    }
    called();
    return left;
  }
  void move_window(CellArea to) override {
    ++window_moves;
    if (to.columns() != area.columns() || to.rows() != area.rows() || !inside({to.left, to.top}) ||
        !inside({to.right, to.bottom})) {
      bad_window = true;
      return;
    }
    area = to;
    called();
  }
  void move_cursor(CellPosition to) override {
    at = to;
    ++moves;
    if (to.column < area.left || to.column > area.right || to.row < area.top ||
        to.row > area.bottom) {
      cursor_left_window = true;
    }
  }
  void show_cursor(bool visible) override { cursor_visible = visible; }

  // A new buffer size, the cells kept from the top left; the window is cut
  // or moved up to stay inside, as the console does.
  void resize(int columns, int rows) {
    std::vector<Cell> resized(static_cast<std::size_t>(columns * rows), Cell{u' ', found_colours});
    for (int row = 0; row < std::min(rows, rows_); ++row) {
      for (int column = 0; column < std::min(columns, columns_); ++column) {
        resized[static_cast<std::size_t>(row * columns + column)] = cell({column, row});
      }
    }
    cells.swap(resized);
    columns_ = columns;
    rows_ = rows;
    area.right = std::min(area.right, columns - 1);
    area.left = std::min(area.left, area.right);
    if (area.bottom >= rows) {
      const int height = std::min(area.rows(), rows);
      area.bottom = rows - 1;
      area.top = rows - height;
    }
    at.column = std::min(at.column, columns - 1);
    at.row = std::min(at.row, rows - 1);
  }

  // Every row's characters from the left edge, trailing blanks dropped.
  std::u16string row(int r) const {
    std::u16string text;
    for (int column = 0; column < columns_; ++column)
      text += cells.at(index({column, r})).character;
    return text.substr(0, text.find_last_not_of(u' ') + 1);
  }
  void fill_rows_with_markers() {
    for (int r = 0; r < rows_; ++r) {
      const std::string marker = "marker " + std::to_string(r);
      for (std::size_t i = 0; i < marker.size() && static_cast<int>(i) < columns_; ++i) {
        cell({static_cast<int>(i), r}).character = static_cast<char16_t>(marker[i]);
      }
    }
  }
  Cell& cell(CellPosition p) { return cells.at(index(p)); }
  bool inside(CellPosition p) const {
    return p.column >= 0 && p.column < columns_ && p.row >= 0 && p.row < rows_;
  }

  int columns_;
  int rows_;
  std::vector<Cell> cells;
  CellArea area;
  CellPosition at;
  CellColours colours = found_colours;
  bool cursor_visible = true;
  bool control_written = false;
  bool cursor_left_window = false;  // the console would have moved its window
  bool bad_window = false;          // a window of another size, or outside the buffer
  bool bad_feed = false;            // line feeds asked for anywhere but on the buffer's last row
  // Done once, just before the next line feeds: a terminal resizing the
  // buffer after the renderer last read its size.
  std::function<void(FakeConsoleScreen&)> before_feed;
  // Run after every call that changes the buffer or moves the window: what
  // a terminal drawing the console may show at that moment.
  std::function<void(const FakeConsoleScreen&)> after_each_call;
  int lines_fed = 0;
  std::vector<std::u16string> fed_out;  // the rows the feeds took out of the top, in order
  std::vector<std::vector<std::u16string>> written;  // each block's rows, in order
  int moves = 0;
  int scrolls = 0;
  int window_moves = 0;
  mutable int reads = 0;

 private:
  void called() const {
    if (after_each_call) after_each_call(*this);
  }
  std::size_t index(CellPosition p) const {
    return static_cast<std::size_t>(p.row * columns_ + p.column);
  }
};

}  // namespace tolka::testing
