#include "driver/terminal_writer.h"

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
// Cancels a control sequence that a signal may have cut in half.
constexpr std::string_view cancel_sequence = "\x18";

int scrolling_rows(TerminalSize size) { return size.rows >= 2 ? size.rows - 1 : 1; }

// More than the window holds, so that a window made taller during the run
// still shows rows in their order.
std::size_t rows_kept(TerminalSize size) {
  return static_cast<std::size_t>(std::max(200, 2 * scrolling_rows(size)));
}

}  // namespace

TerminalWriter::TerminalWriter(ConsoleHost& host)
    : InPlaceWriter(host),
      host_(host),
      size_(host.terminal_size()),
      utf8_(host.terminal_is_utf8()),
      window_rows_(scrolling_rows(size_)),
      pending_rows_(rows_kept(size_)) {}

void TerminalWriter::start_screen() {
  started_ = true;
  std::string setup(hide_cursor);
  std::string restore(cancel_sequence);
  restore += reset_attributes;
  if (size_.rows >= 2) {
    setup += leave_bottom_row;
    setup += save_cursor;
    setup += "\x1b[1;" + number_text(size_.rows - 1) + "r";
    setup += restore_cursor;
    restore += save_cursor;
    restore += "\x1b[r";
    restore += restore_cursor;
  }
  setup += grey_on_black;
  restore += show_cursor;
  host_.set_restore_bytes(restore);
  host_.write(setup);
}

void TerminalWriter::emit(std::string_view bytes) {
  if (!started_) start_screen();
  send_pending_rows();
  host_.write(bytes);
}

void TerminalWriter::send_pending_rows() {
  if (pending_rows_.empty()) return;
  host_.write(pending_rows_.bytes());
  pending_rows_.clear();
}

// Whether the cursor stood on the bottom row of the window before this line
// end.
bool TerminalWriter::count_line_end() {
  const bool on_bottom_row = line_ends_ >= window_rows_ - 1;
  if (line_ends_ < window_rows_) ++line_ends_;
  return on_bottom_row;
}

void TerminalWriter::collect(std::string& row, std::string_view bytes, TextSource source) {
  if (source == TextSource::data_file) {
    append_cp437_display_text(row, bytes, utf8_);
  } else {
    row.append(bytes);
  }
}

void TerminalWriter::draw_text(std::string_view bytes, TextSource source) {
  shown_.clear();
  collect(shown_, bytes, source);
  emit(shown_);
}

// On the bottom row of the window a row that stays is held back with the
// others of its frame, unless a progress line was just drawn on it.
void TerminalWriter::draw_line_end(bool after_progress) {
  if (count_line_end() && started_ && !after_progress) {
    pending_rows_.begin_row();
    pending_rows_.append("\r\n");
    pending_rows_.end_row();
    return;
  }
  emit("\r\n");
}

void TerminalWriter::draw_column_1() { emit("\r"); }

// Erased first and written whole, wrapping on a narrow terminal rather than
// losing its end.
void TerminalWriter::draw_row(std::string_view row, bool with_line_end) {
  if (with_line_end && count_line_end() && started_) {
    pending_rows_.begin_row();
    pending_rows_.append("\r");
    pending_rows_.append(erase_to_end_of_row);
    pending_rows_.append(row);
    pending_rows_.append("\r\n");
    pending_rows_.end_row();
    return;
  }
  emit("\r");
  host_.write(erase_to_end_of_row);
  host_.write(row);
  if (with_line_end) host_.write("\r\n");
}

// Cut to one column less than the terminal has, so the line never wraps and
// the cursor never stands past the last column.
void TerminalWriter::draw_progress(std::string_view line) {
  emit("\r");
  host_.write(
      utf8_first_characters(line, static_cast<std::size_t>(std::max(1, size_.columns - 1))));
  host_.write(erase_to_end_of_row);
}

void TerminalWriter::draw_report(std::string_view bytes) { emit(bytes); }

void TerminalWriter::send() {
  send_pending_rows();
  host_.flush();
}

}  // namespace tolka
