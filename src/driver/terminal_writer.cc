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
    : host_(host),
      size_(host.terminal_size()),
      utf8_(host.terminal_is_utf8()),
      window_rows_(scrolling_rows(size_)),
      pending_rows_(rows_kept(size_)),
      pacing_(host) {}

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

// Anything other than the next progress line shows what is on the status
// line first, so the last progress line is never lost.
void TerminalWriter::show(std::string_view bytes) {
  if (row_.progress_waiting()) draw_progress();
  emit(bytes);
}

// Texts from the data files pass through the DOS character table, so that
// none of their bytes can act on the terminal.
void TerminalWriter::text(std::string_view bytes, TextSource source) {
  const bool in_row = row_.is_open();
  std::string& target = in_row ? row_.collected() : shown_;
  if (!in_row) shown_.clear();
  if (source == TextSource::data_file) {
    append_cp437_display_text(target, bytes, utf8_);
  } else {
    target.append(bytes);
  }
  if (!in_row) show(shown_);
}

// On the bottom row of the window a row that stays is held back with the
// others of its frame; a progress line not yet drawn must be drawn first
// when it is what the line end leaves on screen.
void TerminalWriter::line_end() {
  const bool on_bottom_row = line_ends_ >= window_rows_ - 1;
  if (line_ends_ < window_rows_) ++line_ends_;
  if (on_bottom_row && started_ && (row_.is_open() || !row_.progress_waiting())) {
    add_pending_row();
    return;
  }
  if (row_.is_open()) close_row();
  show("\r\n");
}

void TerminalWriter::add_pending_row() {
  pending_rows_.begin_row();
  if (row_.is_open()) {
    pending_rows_.append("\r");
    pending_rows_.append(erase_to_end_of_row);
    pending_rows_.append(row_.end_as_lasting());
  }
  pending_rows_.append("\r\n");
  pending_rows_.end_row();
}

bool TerminalWriter::to_column_1() {
  if (row_.is_open()) {
    row_.restart();
  } else {
    show("\r");
  }
  return true;
}

bool TerminalWriter::clear_row() {
  row_.open();
  return true;
}

// A row that stays (a skipped area, "Done!"): erased first and written whole,
// wrapping on a narrow terminal rather than losing its end. It takes the
// place of a progress line not yet drawn, which is therefore dropped.
void TerminalWriter::close_row() {
  const std::string_view row = row_.end_as_lasting();
  emit("\r");
  host_.write(erase_to_end_of_row);
  host_.write(row);
}

void TerminalWriter::end_progress() { row_.end_as_progress(); }

// Cut to one column less than the terminal has, so the line never wraps and
// the cursor never stands past the last column.
void TerminalWriter::draw_progress() {
  const std::string_view progress = row_.take_progress();
  emit("\r");
  host_.write(
      utf8_first_characters(progress, static_cast<std::size_t>(std::max(1, size_.columns - 1))));
  host_.write(erase_to_end_of_row);
}

void TerminalWriter::report(std::string_view bytes) {
  if (row_.is_open()) close_row();
  show(bytes);
}

void TerminalWriter::flush() {
  if (row_.progress_waiting()) draw_progress();
  send_pending_rows();
  host_.flush();
  pacing_.sent();
}

void TerminalWriter::flush_when_due() {
  if (pacing_.due()) flush();
}

}  // namespace tolka
