#include "driver/screen_buffer_writer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tolka {

ScreenBufferWriter::ScreenBufferWriter(ConsoleScreen& screen, const Clock& clock)
    : frame_(screen), pacing_(clock) {}

// Anything other than the next progress line shows what is on the status
// line first, so the last progress line is never lost.
void ScreenBufferWriter::before_output() {
  frame_.begin();
  if (row_.progress_waiting()) draw_progress();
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
  frame_.put(characters_);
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
  frame_.new_row();
}

bool ScreenBufferWriter::to_column_1() {
  if (row_.is_open()) {
    row_.restart();
  } else {
    before_output();
    frame_.set_column(0);
  }
  return true;
}

bool ScreenBufferWriter::clear_row() {
  row_.open();
  return true;
}

// A row that stays (a skipped area, "Done!"): written whole over the status
// line, wrapping in a narrow window rather than losing its end. A progress
// line still waiting to be drawn is not: this row would cover it at once.
void ScreenBufferWriter::close_row() {
  const std::string_view row = row_.end_as_lasting();
  before_output();
  take_dos_characters(row);
  frame_.put_rows(characters_);
}

// Drawn when its frame is sent, so of the progress lines of one frame only
// the last is drawn at all.
void ScreenBufferWriter::end_progress() { row_.end_as_progress(); }

// Written from the row's start, cut to the window's width, the rest of the
// row blanked.
void ScreenBufferWriter::draw_progress() {
  const std::string_view progress = row_.take_progress();
  frame_.begin();
  take_dos_characters(
      progress.substr(0, std::min(progress.size(), static_cast<std::size_t>(frame_.width()))));
  frame_.put_rows(characters_);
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
      frame_.set_column(0);
    } else {
      const int column = frame_.column();
      frame_.new_row();
      frame_.set_column(column);
    }
    bytes.remove_prefix(control + 1);
  }
}

// The frame goes out with the console's cursor where the model's stands,
// for whatever is shown after the program.
void ScreenBufferWriter::flush() {
  if (row_.progress_waiting()) draw_progress();
  frame_.end();
  pacing_.sent();
}

void ScreenBufferWriter::flush_when_due() {
  if (pacing_.due()) flush();
}

}  // namespace tolka
