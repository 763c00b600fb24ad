// The console seen as a buffer of character cells that is drawn through
// calls (the Windows console API) rather than through terminal sequences.
// Positions are 0-based cells of the whole buffer; the visible window is
// one rectangle of it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolka {

struct CellPosition {
  int column = 0;
  int row = 0;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// A rectangle of cells, its edges included.
struct CellArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A PC text attribute: the foreground colour in the low four bits, the
// background in the next four.
using CellColours = std::uint16_t;
inline constexpr CellColours light_grey_on_black = 0x07;

class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;

  // The visible window and the cursor, as they are now.
  virtual CellArea window() const = 0;
  virtual CellPosition cursor() const = 0;

  virtual void move_cursor(CellPosition to) = 0;
  // Shows the characters from the cursor on in the colours set last and
  // moves the cursor past them. The caller passes printable characters only
  // and keeps them within the row.
  virtual void write(std::u16string_view characters) = 0;
  // Blanks count cells from `from` on, in colours; the cursor stays.
  virtual void blank(CellPosition from, int count, CellColours colours) = 0;
  // Moves the rows of area up by one inside area; its last row becomes blank
  // in colours and nothing outside area changes. The cursor stays.
  virtual void scroll_up(CellArea area, CellColours colours) = 0;
  virtual void set_colours(CellColours colours) = 0;
  // Shows or hides the cursor; its size is kept.
  virtual void show_cursor(bool visible) = 0;
};

}  // namespace tolka
