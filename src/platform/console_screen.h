// The console seen as a buffer of character cells that is drawn through
// calls (the Windows console API) rather than through terminal sequences.
// Positions are 0-based cells of the whole buffer; the visible window is
// one rectangle of it, and the rows above it are the console's scrollback.
#pragma once

#include <cstdint>
#include <span>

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
  int columns() const { return right - left + 1; }
  int rows() const { return bottom - top + 1; }
  friend bool operator==(const CellArea&, const CellArea&) = default;
};

// A PC text attribute: the foreground colour in the low four bits, the
// background in the next four.
using CellColours = std::uint16_t;
inline constexpr CellColours light_grey_on_black = 0x07;

struct ScreenCell {
  char16_t character = u' ';
  CellColours colours = light_grey_on_black;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// The buffer's size, the window placed in it, the cursor and the colours
// text is written in, read together.
struct ScreenGeometry {
  int columns = 80;
  int rows = 25;
  CellArea window{0, 0, 79, 24};
  CellPosition cursor;
  CellColours colours = light_grey_on_black;
};

class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;

  // As it is now: a window resized or moved by the person at the console,
  // or a buffer that a terminal resized, shows at the next call.
  virtual ScreenGeometry geometry() const = 0;

  // The cells of area, row after row, into cells (area's size); cells the
  // console cannot give are blanks.
  virtual void read(CellArea area, std::span<ScreenCell> cells) const = 0;
  // The cells, row after row, into area; what falls outside the buffer is
  // left out. The cursor stays. The caller passes printable characters only.
  virtual void write(CellArea area, std::span<const ScreenCell> cells) = 0;
  // Moves the rows of area up by rows inside area; the rows it leaves at
  // area's bottom become blank in colours and nothing outside area changes.
  // The cursor stays.
  virtual void scroll_up(CellArea area, int rows, CellColours colours) = 0;
  // Line feeds written at last_row (the buffer's last row, as far left as
  // the window): the whole buffer moves up by rows as for a program's own
  // lines, its top rows leave, the new rows are blank in the console's
  // colours. The cursor ends on the last row. Returns how many rows left: a
  // terminal may resize the buffer at any moment, and below a row that is no
  // longer the last one a line feed only moves the cursor down. The window
  // stays where it was. The characters of last_row_after (as wide as the
  // buffer) go onto the last row in the same call, after the feeds, so that
  // no one reading the console meanwhile sees the row blank; their colours
  // may be the console's until the row is next written.
  virtual int feed_lines(CellPosition last_row, int rows,
                         std::span<const ScreenCell> last_row_after) = 0;
  // Places the window on area, which is as large as the window is.
  virtual void move_window(CellArea area) = 0;
  virtual void move_cursor(CellPosition to) = 0;
  // Shows or hides the cursor; its size is kept.
  virtual void show_cursor(bool visible) = 0;
};

}  // namespace tolka
