// The visible window of a console screen buffer as a copy in memory, drawn
// into and sent once a frame: one block for the rows it changed, at most one
// cursor move. Output starts at the cursor, the window brought back to it
// when it was scrolled away; the window's bottom row is kept as it was shown. Rows leave
// the window as they do for any console program: the window moves down
// where the buffer has room, else the buffer scrolls from its top, so they
// stay in the scrollback. Each frame reads the window again, so a resize
// shows at once; a window only scrolled by the person at the console is not
// followed.
#pragma once

#include <string_view>
#include <vector>

#include "platform/console_screen.h"

namespace tolka {

class ScreenFrame {
 public:
  explicit ScreenFrame(ConsoleScreen& screen) : screen_(screen) {}

  // Opens a frame unless one is open; the first one hides the cursor and
  // sets the colours, and when the cursor stands on the kept row the top row
  // leaves the window, so the output goes on one row higher.
  void begin();
  int width() const { return geometry_.window.columns(); }
  int column() const { return cursor_column_; }
  void set_column(int column) { cursor_column_ = column; }

  // The characters at the cursor, wrapping after the last column.
  void put(std::u16string_view characters);
  // The characters over whole rows from the start of the cursor's row, the
  // last row they reach filled up with blanks; the cursor ends after them.
  void put_rows(std::u16string_view characters);
  // Blanks the cursor's row from the cursor on; the cursor stays.
  void blank_rest_of_row();
  // To column 1 of the next row, blank; on the last row the top row leaves.
  void new_row();

  // Sends what the open frame changed and puts the cursor in place.
  void end();

 private:
  ScreenCell blank() const { return {u' ', colours_}; }
  void window_to_cursor(ScreenGeometry& now);
  void take_window(const ScreenGeometry& now);
  void leave_bottom_row();
  int rows_kept() const { return geometry_.window.rows() >= 2 ? 1 : 0; }
  int content_rows() const { return geometry_.window.rows() - rows_kept() + rows_left_; }
  ScreenCell* row_cells(int row);
  void changed(int row);
  void write_window_from(int first, int rows = -1);
  bool feed_rows_out(int rows);
  void send_rows();
  void forget_rows_left();
  void place_cursor();

  ConsoleScreen& screen_;
  bool started_ = false;
  bool open_ = false;
  ScreenGeometry geometry_;                    // as read at the start of the frame
  CellColours colours_ = light_grey_on_black;  // the console's, as found
  // The content rows (from the window's top), then the kept row; rows that
  // left the window in this frame are still here until it is sent.
  std::vector<ScreenCell> cells_;
  int rows_left_ = 0;
  int first_changed_ = 0;  // the content rows from first to last changed are sent
  int last_changed_ = -1;
  bool kept_row_changed_ = false;
  int cursor_row_ = 0;     // a content row
  int cursor_column_ = 0;  // width() means the wrap is due
  CellPosition cursor_shown_;
};

}  // namespace tolka
