#include "driver/terminal_renderer.h"

#include <algorithm>

#include "driver/console.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace tolka {
namespace {

constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view show_cursor = "\x1b[?25h";
constexpr std::string_view grey_on_black = "\x1b[0;37;40m";
constexpr std::string_view reset_attributes = "\x1b[0m";
constexpr std::string_view erase_to_end_of_row = "\x1b[K";
constexpr std::string_view cursor_down = "\x1b[B";
// Down one row and back up: on the bottom row the first step scrolls the
// screen, so the output goes on one row higher; anywhere else the cursor
// ends where it was. Its column is kept either way.
constexpr std::string_view leave_bottom_row =
    "\x1b"
    "D"
    "\x1b[A";
// Setting the scroll region moves the cursor home, so it is saved around it.
constexpr std::string_view save_cursor =
    "\x1b"
    "7";
constexpr std::string_view restore_cursor =
    "\x1b"
    "8";
constexpr std::string_view whole_screen_scrolls = "\x1b[r";
// Cancels a control sequence that a signal may have cut in half.
constexpr std::string_view cancel_sequence = "\x18";

bool has_scroll_region(TerminalSize size) { return size.rows >= 3; }

// A progress line never takes the last column, so it never wraps and the
// cursor never stands past it.
std::size_t progress_columns(TerminalSize size) {
  return static_cast<std::size_t>(std::max(1, size.columns - 1));
}

}  // namespace

TerminalRenderer::TerminalRenderer(ConsoleHost& output, TerminalWindow& window)
    : output_(output), window_(window), utf8_(window.is_utf8()), size_(window.window_size()) {
  bytes_.reserve(64 * 1024);
  lists_.reserve(4);
}

// More than the window holds, so that a window made taller during the run
// still shows rows in their order.
std::size_t TerminalRenderer::rows_kept() const {
  return static_cast<std::size_t>(std::max(200, 2 * std::max(1, size_.rows - 1)));
}

void TerminalRenderer::add_scroll_region() {
  bytes_ += save_cursor;
  bytes_ += "\x1b[1;" + number_text(size_.rows - 1) + "r";
  bytes_ += restore_cursor;
  region_set_ = true;
}

// Whatever the window has become, the end gives the whole screen back to
// scrolling once a region was set.
void TerminalRenderer::set_restore_bytes() {
  std::string restore(cancel_sequence);
  restore += reset_attributes;
  if (region_set_) {
    restore += save_cursor;
    restore += whole_screen_scrolls;
    restore += restore_cursor;
  }
  restore += show_cursor;
  window_.set_restore_bytes(restore);
}

void TerminalRenderer::start_screen() {
  started_ = true;
  bytes_ += hide_cursor;
  if (size_.rows >= 2) bytes_ += leave_bottom_row;
  if (has_scroll_region(size_)) add_scroll_region();
  bytes_ += grey_on_black;
  set_restore_bytes();
}

// The terminal has given the whole screen back to scrolling. A progress line
// drawn wider than the window now is is blanked first over the rows below
// it that it took when the terminal wrapped it again (with the whole screen
// scrolling, the last of them may be the bottom row); then the bottom row is
// left and kept again, and the line drawn again at the new width.
void TerminalRenderer::follow_resize(TerminalSize now) {
  size_ = now;
  bytes_ += save_cursor;
  bytes_ += whole_screen_scrolls;
  bytes_ += restore_cursor;
  if (parked_ && progress_width_ > 0) {
    const auto columns = static_cast<std::size_t>(std::max(1, size_.columns));
    const std::size_t rows_below = (progress_width_ - 1) / columns;
    if (rows_below > 0) {
      bytes_ += save_cursor;
      for (std::size_t row = 0; row < rows_below; ++row) {
        bytes_ += cursor_down;
        bytes_ += erase_to_end_of_row;
      }
      bytes_ += restore_cursor;
    }
  }
  if (size_.rows >= 2) bytes_ += leave_bottom_row;
  if (has_scroll_region(size_)) add_scroll_region();
  if (row_ended_ && !two_rows()) {
    // The row a line end left in place is given its line end after all.
    bytes_ += "\n";
    row_ended_ = false;
  }
  if (parked_ && progress_width_ > 0) show_progress_line();
  set_restore_bytes();
}

void TerminalRenderer::open_frame() {
  const TerminalSize now = window_.window_size();
  if (!started_) {
    size_ = now;
    start_screen();
  } else if (now != size_) {
    follow_resize(now);
  }
}

// Text that goes on after a progress line starts where the line ends.
void TerminalRenderer::leave_parked() {
  if (!parked_) return;
  parked_ = false;
  if (progress_width_ > 0) bytes_ += "\x1b[" + number_text(static_cast<int>(progress_width_)) + "C";
  progress_width_ = 0;
}

void TerminalRenderer::draw_text(std::string_view bytes, TextSource source) {
  leave_parked();
  shown_.clear();
  if (source == TextSource::data_file) {
    append_cp437_display_text(shown_, bytes, utf8_);
  } else {
    shown_.append(bytes);
  }
  if (!two_rows()) {
    bytes_ += shown_;
    return;
  }
  // Two rows: the row is replaced, never wrapped onto the kept one.
  if (row_ended_) {
    bytes_ += erase_to_end_of_row;
    row_ended_ = false;
    row_characters_ = 0;
  }
  const std::size_t room =
      progress_columns(size_) - std::min(row_characters_, progress_columns(size_));
  const std::string_view fits = utf8_first_characters(shown_, room);
  bytes_ += fits;
  row_characters_ += utf8_character_count(fits);
}

void TerminalRenderer::draw_line_end() {
  parked_ = false;
  progress_width_ = 0;
  row_characters_ = 0;
  if (two_rows()) {
    bytes_ += "\r";
    row_ended_ = true;
    return;
  }
  bytes_ += "\r\n";
}

void TerminalRenderer::draw_row_start() {
  parked_ = false;
  progress_width_ = 0;
  row_ended_ = false;
  row_characters_ = 0;
  bytes_ += "\r";
  bytes_ += erase_to_end_of_row;
}

void TerminalRenderer::show_progress_line() {
  const std::string_view line = utf8_first_characters(progress_line_, progress_columns(size_));
  if (!parked_) bytes_ += "\r";
  bytes_ += line;
  bytes_ += erase_to_end_of_row;
  bytes_ += "\r";
  parked_ = true;
  progress_width_ = utf8_character_count(line);
  row_ended_ = false;
  row_characters_ = 0;
}

void TerminalRenderer::draw_progress(const DrawList& list, const DrawOp* piece,
                                     std::size_t pieces) {
  progress_line_.clear();
  for (std::size_t i = 0; i < pieces; ++i) {
    if (piece[i].source == TextSource::data_file) {
      append_cp437_display_text(progress_line_, list.text_of(piece[i]), utf8_);
    } else {
      progress_line_.append(list.text_of(piece[i]));
    }
  }
  show_progress_line();
}

// Drawn when the frame is sent, so that the window's size is read just
// before the bytes that depend on it are made and written.
void TerminalRenderer::draw(const DrawList& list) { lists_.push_back(&list); }

void TerminalRenderer::render(const DrawList& list) {
  const std::span<const DrawOp> ops = list.ops();
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const DrawOp& op = ops[i];
    switch (op.what) {
      case Draw::text:
        draw_text(list.text_of(op), op.source);
        break;
      case Draw::line_end:
        draw_line_end();
        break;
      case Draw::column_1:
        parked_ = false;
        progress_width_ = 0;
        row_characters_ = 0;
        bytes_ += "\r";
        break;
      case Draw::row:
        draw_row_start();
        break;
      case Draw::progress:
        draw_progress(list, ops.data() + i + 1, op.pieces);
        i += op.pieces;
        break;
      case Draw::report:
        parked_ = false;
        progress_width_ = 0;
        bytes_ += list.text_of(op);
        break;
    }
  }
}

void TerminalRenderer::send() {
  if (!lists_.empty()) {
    open_frame();
    for (const DrawList* list : lists_) render(*list);
    lists_.clear();
    output_.write(bytes_);
    bytes_.clear();
  }
  output_.flush();
}

}  // namespace tolka
