#include "driver/screen_buffer_writer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tolka {

ScreenBufferWriter::ScreenBufferWriter(ConsoleScreen& screen, const Clock& clock)
    : screen_(screen), clock_(clock) {}

// The window and the cursor are taken as they are at the first output, and
// kept: the model does not follow a window that is moved later.
void ScreenBufferWriter::start_screen() {
  started_ = true;
  window_ = screen_.window();
  scrolled_ = window_;
  if (window_.bottom > window_.top) --scrolled_.bottom;
  const CellPosition cursor = screen_.cursor();
  cursor_row_ = std::clamp(cursor.row, window_.top, window_.bottom);
  cursor_column_ = std::clamp(cursor.column, window_.left, window_.right) - window_.left;
  screen_.show_cursor(false);
  screen_.set_colours(light_grey_on_black);
  if (cursor_row_ > scrolled_.bottom) {
    screen_.scroll_up(scrolled_, light_grey_on_black);
    cursor_row_ = scrolled_.bottom;
  }
}

// Anything other than the next progress line shows what is on the status
// line first, so the last progress line is never lost.
void ScreenBufferWriter::before_output() {
  if (!started_) start_screen();
  if (row_.progress_waiting()) draw_progress();
}

// A line end, or the wrap after the last column: the next row, and on the
// last row of the scrolled rows those rows move up instead. Either way the
// new row starts blank, so nothing left on the screen below the starting
// point shows through an empty line.
void ScreenBufferWriter::new_row() {
  cursor_column_ = 0;
  cursor_in_place_ = false;
  if (cursor_row_ < scrolled_.bottom) {
    ++cursor_row_;
    screen_.blank({window_.left, cursor_row_}, width(), light_grey_on_black);
  } else {
    screen_.scroll_up(scrolled_, light_grey_on_black);
  }
}

void ScreenBufferWriter::put(std::u16string_view characters) {
  while (!characters.empty()) {
    if (cursor_column_ == width()) new_row();
    const auto count =
        std::min(characters.size(), static_cast<std::size_t>(width() - cursor_column_));
    if (!cursor_in_place_) screen_.move_cursor({window_.left + cursor_column_, cursor_row_});
    screen_.write(characters.substr(0, count));
    cursor_column_ += static_cast<int>(count);
    // A console may wrap its cursor after the last column by itself.
    cursor_in_place_ = cursor_column_ < width();
    characters.remove_prefix(count);
  }
}

// Every byte as the DOS character it shows, so no byte acts as a control.
void ScreenBufferWriter::take_dos_characters(std::string_view bytes) {
  characters_.clear();
  for (const char byte : bytes) {
    characters_ += static_cast<char16_t>(cp437_character(static_cast<std::uint8_t>(byte)));
  }
}

void ScreenBufferWriter::put_bytes(std::string_view bytes) {
  take_dos_characters(bytes);
  put(characters_);
}

void ScreenBufferWriter::text(std::string_view bytes, TextSource) {
  if (row_.is_open()) {
    row_.collected().append(bytes);
    return;
  }
  before_output();
  put_bytes(bytes);
}

void ScreenBufferWriter::line_end() {
  if (row_.is_open()) close_row();
  before_output();
  new_row();
}

bool ScreenBufferWriter::to_column_1() {
  if (row_.is_open()) {
    row_.restart();
  } else {
    before_output();
    cursor_column_ = 0;
    cursor_in_place_ = false;
  }
  return true;
}

bool ScreenBufferWriter::clear_row() {
  row_.open();
  return true;
}

// Bytes written over whole rows from the start of the cursor's row: the
// last row they reach is filled up with blanks, in the same call, so that
// nothing of what stood there before is left. The model's cursor ends after
// the bytes.
void ScreenBufferWriter::put_rows(std::string_view bytes) {
  const auto length = static_cast<int>(bytes.size());
  const int rest = length % width();
  take_dos_characters(bytes);
  characters_.append(static_cast<std::size_t>(length == 0 ? width() : (width() - rest) % width()),
                     u' ');
  cursor_column_ = 0;
  cursor_in_place_ = false;
  put(characters_);
  cursor_column_ = length > 0 && rest == 0 ? width() : rest;
  cursor_in_place_ = false;
}

// A row that stays (a skipped area, "Done!"): written whole over the status
// line, wrapping in a narrow window rather than losing its end. A progress
// line still waiting to be drawn is not: this row would cover it at once.
// The progress line that follows is drawn at once, so the row below is never
// left empty while a run with many skipped areas goes on.
void ScreenBufferWriter::close_row() {
  const std::string_view row = row_.end_as_lasting();
  before_output();
  put_rows(row);
  draw_at_once_ = true;
}

void ScreenBufferWriter::end_progress() {
  row_.end_as_progress();
  if (redraw_due()) draw_progress();
}

// Written from the row's start, cut to the window's width, the rest of the
// row blanked.
void ScreenBufferWriter::draw_progress() {
  const std::string_view progress = row_.take_progress();
  if (!started_) start_screen();
  put_rows(progress.substr(0, std::min(progress.size(), static_cast<std::size_t>(width()))));
  draw_at_once_ = false;
  last_drawn_ = clock_.now();
}

bool ScreenBufferWriter::redraw_due() const {
  return draw_at_once_ || clock_.now() - last_drawn_ >= redraw_interval;
}

// The report's own CR and LF move the cursor; its other bytes are text.
void ScreenBufferWriter::report(std::string_view bytes) {
  if (row_.is_open()) close_row();
  before_output();
  while (!bytes.empty()) {
    const std::size_t control = std::min(bytes.find_first_of("\r\n"), bytes.size());
    put_bytes(bytes.substr(0, control));
    if (control == bytes.size()) break;
    if (bytes[control] == '\r') {
      cursor_column_ = 0;
      cursor_in_place_ = false;
    } else {
      const int column = cursor_column_;
      new_row();
      cursor_column_ = column;
    }
    bytes.remove_prefix(control + 1);
  }
}

// The console's cursor is put where the model's stands, for whatever is
// shown after the program.
void ScreenBufferWriter::flush() {
  if (row_.progress_waiting() && redraw_due()) draw_progress();
  if (started_ && !cursor_in_place_) {
    screen_.move_cursor({window_.left + std::min(cursor_column_, width() - 1), cursor_row_});
    cursor_in_place_ = true;
  }
}

}  // namespace tolka
