#include "driver/screen_frame.h"

#include <algorithm>

namespace tolka {
namespace {

// Rows that may leave the window within one frame before what it has drawn
// is sent early: a frame of a fast run with many skipped areas fits, and the
// block stays small. Every row that leaves is sent, none is dropped.
constexpr int most_rows_left = 200;

// A window of the same size that only moved (the person at the console
// scrolled back to read) is no new layout: the output stays on its rows,
// and the window goes back to it when rows next leave.
bool same_layout(const ScreenGeometry& a, const ScreenGeometry& b) {
  return a.columns == b.columns && a.rows == b.rows && a.window.columns() == b.window.columns() &&
         a.window.rows() == b.window.rows();
}

// A window the console reports oddly is taken as one cell at least.
CellArea usable(CellArea window) {
  window.right = std::max(window.right, window.left);
  window.bottom = std::max(window.bottom, window.top);
  return window;
}

}  // namespace

void ScreenFrame::begin() {
  if (open_) return;
  open_ = true;
  ScreenGeometry now = screen_.geometry();
  if (started_ && same_layout(now, geometry_)) return;
  if (!started_) colours_ = now.colours;
  window_to_cursor(now);
  take_window(now);
  if (cursor_row_ >= content_rows()) {
    if (started_) {
      leave_bottom_row();
    } else {
      const int column = cursor_column_;
      cursor_row_ = content_rows() - 1;
      new_row();
      cursor_column_ = column;
    }
  }
  if (!started_) {
    started_ = true;
    screen_.show_cursor(false);
  }
}

// Output goes where the cursor is: a window scrolled away from it (by the
// person reading back, or by a resize) is brought back to it first, as the
// console does when a program writes, so no row above it is written over.
void ScreenFrame::window_to_cursor(ScreenGeometry& now) {
  CellArea& window = now.window;
  const int row = std::clamp(now.cursor.row, 0, std::max(0, now.rows - 1));
  int by = 0;
  if (row > window.bottom) by = row - window.bottom;
  if (row < window.top) by = row - window.top;
  if (by == 0) return;
  window.top += by;
  window.bottom += by;
  screen_.move_window(usable(window));
}

// The cursor's row, on the bottom row after a resize, is the program's own:
// it becomes the last content row, the top row leaves, and a blank row is
// kept below.
void ScreenFrame::leave_bottom_row() {
  if (rows_kept() == 0) return;
  cells_.insert(cells_.end(), static_cast<std::size_t>(width()), blank());
  ++rows_left_;
  changed(cursor_row_);
  kept_row_changed_ = true;
}

// The window as it is now, read back whole: what the frames drew before, the
// command typed on the starting row, the kept row.
void ScreenFrame::take_window(const ScreenGeometry& now) {
  geometry_ = now;
  geometry_.window = usable(now.window);
  const CellArea& window = geometry_.window;
  cells_.assign(static_cast<std::size_t>(window.columns() * window.rows()), blank());
  screen_.read(window, cells_);
  rows_left_ = 0;
  first_changed_ = content_rows();
  last_changed_ = -1;
  kept_row_changed_ = false;
  cursor_row_ = std::clamp(now.cursor.row, window.top, window.bottom) - window.top;
  cursor_column_ = std::clamp(now.cursor.column, window.left, window.right) - window.left;
  cursor_shown_ = now.cursor;
}

ScreenCell* ScreenFrame::row_cells(int row) {
  return cells_.data() + static_cast<std::ptrdiff_t>(row) * width();
}

void ScreenFrame::changed(int row) {
  first_changed_ = std::min(first_changed_, row);
  last_changed_ = std::max(last_changed_, row);
}

void ScreenFrame::put(std::u16string_view characters) {
  while (!characters.empty()) {
    if (cursor_column_ >= width()) new_row();
    const auto count =
        std::min(characters.size(), static_cast<std::size_t>(width() - cursor_column_));
    ScreenCell* cell = row_cells(cursor_row_) + cursor_column_;
    for (std::size_t i = 0; i < count; ++i) cell[i] = {characters[i], colours_};
    changed(cursor_row_);
    cursor_column_ += static_cast<int>(count);
    characters.remove_prefix(count);
  }
}

void ScreenFrame::put_rows(std::u16string_view characters) {
  cursor_column_ = 0;
  put(characters);
  blank_rest_of_row();
}

void ScreenFrame::blank_rest_of_row() {
  if (cursor_column_ >= width()) return;
  std::fill(row_cells(cursor_row_) + cursor_column_, row_cells(cursor_row_) + width(), blank());
  changed(cursor_row_);
}

// The new row starts blank, so nothing left on the screen below the
// starting point shows through an empty line.
void ScreenFrame::new_row() {
  cursor_column_ = 0;
  if (cursor_row_ < content_rows() - 1) {
    ++cursor_row_;
  } else {
    if (rows_left_ >= most_rows_left) {
      send_rows();
      forget_rows_left();
    }
    const auto end_of_content = static_cast<std::ptrdiff_t>(content_rows()) * width();
    cells_.insert(cells_.begin() + end_of_content, static_cast<std::size_t>(width()), blank());
    ++rows_left_;
    cursor_row_ = content_rows() - 1;
  }
  std::fill(row_cells(cursor_row_), row_cells(cursor_row_) + width(), blank());
  changed(cursor_row_);
}

// The window's rows from content row first on, as many as rows (all of
// them by default), the kept row included when they reach it.
void ScreenFrame::write_window_from(int first, int rows) {
  const CellArea& window = geometry_.window;
  if (rows < 0) rows = window.rows();
  const auto from = static_cast<std::size_t>(first) * static_cast<std::size_t>(width());
  const auto count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width());
  screen_.write({window.left, window.top, window.right, window.top + rows - 1},
                std::span<const ScreenCell>(cells_).subspan(from, count));
}

// Rows that leave a window at the buffer's end, as wide as the buffer, go
// out as a program's own lines do: each shown in the window above the kept
// row, then fed out at the buffer's last row. A terminal that shows the
// console through a pseudo console (Windows Terminal) takes lines fed out so
// into its scrollback, which a scroll of a region, repainted as it is, never
// reaches. The feeds carry the buffer's whole bottom row up with them, so
// the kept row goes back onto it in the same call and, fed at most a window
// less one row at a time, never leaves: whoever reads the console between
// two calls (a terminal drawing it) finds the kept row on the bottom row.
// False when the buffer was resized under the feeds and not all rows left:
// the rows that did are gone from the copy, and the rest, with the whole
// window written over, are still to be sent, into the buffer as it is now
// when the window stayed where it was.
bool ScreenFrame::feed_rows_out(int rows) {
  const int rows_above = geometry_.window.rows() - 1;
  const auto kept_row = std::span<const ScreenCell>(cells_).subspan(
      static_cast<std::size_t>(content_rows()) * static_cast<std::size_t>(width()),
      static_cast<std::size_t>(width()));
  cursor_shown_ = {-1, -1};  // a feed moves the cursor
  for (int fed = 0; fed < rows;) {
    const int now = std::min(rows - fed, rows_above);
    write_window_from(fed, rows_above);
    const int left =
        screen_.feed_lines({geometry_.window.left, geometry_.window.bottom}, now, kept_row);
    fed += left;
    if (left < now) {
      cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(fed) * width());
      cursor_row_ -= fed;
      rows_left_ -= fed;
      first_changed_ = 0;
      kept_row_changed_ = true;
      const ScreenGeometry resized = screen_.geometry();
      if (resized.window == geometry_.window) {
        geometry_.columns = resized.columns;
        geometry_.rows = resized.rows;
      }
      return false;
    }
  }
  write_window_from(rows);
  return true;
}

// The rows that left the window go down with a window that moves where the
// buffer has room, else the buffer above the kept row scrolls up by the rest
// (across its whole width, as for any console program). Then one block
// holds the rows changed, and the kept row when the window moved.
void ScreenFrame::send_rows() {
  // Fed out only into the buffer the frame was drawn for: one resized
  // meanwhile gets the region scroll, clipped to it.
  const bool at_the_end = geometry_.window.bottom == geometry_.rows - 1;
  const bool full_width =
      geometry_.window.left == 0 && geometry_.window.right == geometry_.columns - 1;
  if (rows_left_ > 0 && at_the_end && full_width && rows_kept() == 1 &&
      same_layout(screen_.geometry(), geometry_) && feed_rows_out(rows_left_)) {
    return;
  }
  const CellArea window = geometry_.window;
  const int room = std::max(0, geometry_.rows - 1 - window.bottom);
  const int down = std::min(rows_left_, room);
  const int up = rows_left_ - down;
  const int kept_row = window.bottom + down;
  if (down > 0) {
    // The kept row goes to its new place below the window first, then the
    // window over it, so that the window's bottom row shows nothing else at
    // any moment; the rows above follow.
    if (rows_kept() == 1) {
      const auto from =
          static_cast<std::size_t>(content_rows()) * static_cast<std::size_t>(width());
      screen_.write(
          {window.left, kept_row, window.right, kept_row},
          std::span<const ScreenCell>(cells_).subspan(from, static_cast<std::size_t>(width())));
    }
    geometry_.window.top += down;
    geometry_.window.bottom += down;
    screen_.move_window(geometry_.window);
  }
  if (up > 0 && kept_row - rows_kept() >= 0) {
    screen_.scroll_up({0, 0, geometry_.columns - 1, kept_row - rows_kept()}, up, colours_);
  }
  const int first_buffer_row = window.top - up;  // where content row 0 goes
  const int first = std::max(first_changed_, -first_buffer_row);
  const bool with_kept_row = down > 0 || kept_row_changed_;
  const int last = with_kept_row ? content_rows() - 1 + rows_kept() : last_changed_;
  if (first <= last) {
    const auto from = static_cast<std::size_t>(first) * static_cast<std::size_t>(width());
    const auto count =
        static_cast<std::size_t>(last - first + 1) * static_cast<std::size_t>(width());
    screen_.write({window.left, first_buffer_row + first, window.right, first_buffer_row + last},
                  std::span<const ScreenCell>(cells_).subspan(from, count));
  }
}

// The copy is the window again.
void ScreenFrame::forget_rows_left() {
  cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(rows_left_) * width());
  cursor_row_ -= rows_left_;
  rows_left_ = 0;
  first_changed_ = content_rows();
  last_changed_ = -1;
  kept_row_changed_ = false;
}

// Inside the window, never past its last column: a cursor outside it would
// make the console move the window.
void ScreenFrame::place_cursor() {
  const CellPosition at{geometry_.window.left + std::min(cursor_column_, width() - 1),
                        geometry_.window.top + cursor_row_};
  if (at == cursor_shown_) return;
  screen_.move_cursor(at);
  cursor_shown_ = at;
}

void ScreenFrame::end() {
  if (!open_) return;
  send_rows();
  forget_rows_left();
  place_cursor();
  open_ = false;
}

}  // namespace tolka
