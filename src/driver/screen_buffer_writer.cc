#include "driver/screen_buffer_writer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tolka {

ScreenBufferWriter::ScreenBufferWriter(ConsoleScreen& screen, const Clock& clock)
    : InPlaceWriter(clock), frame_(screen) {}

void ScreenBufferWriter::take_dos_characters(std::string_view bytes) {
  characters_.clear();
  for (const char byte : bytes) {
    characters_ += static_cast<char16_t>(cp437_character(static_cast<std::uint8_t>(byte)));
  }
}

void ScreenBufferWriter::collect(std::string& row, std::string_view bytes, TextSource) {
  row.append(bytes);
}

void ScreenBufferWriter::draw_text(std::string_view bytes, TextSource) {
  frame_.begin();
  take_dos_characters(bytes);
  frame_.put(characters_);
}

void ScreenBufferWriter::draw_line_end(bool) {
  frame_.begin();
  frame_.new_row();
}

void ScreenBufferWriter::draw_column_1() {
  frame_.begin();
  frame_.set_column(0);
}

// Wrapping in a narrow window rather than losing its end.
void ScreenBufferWriter::draw_row(std::string_view row, bool with_line_end) {
  frame_.begin();
  take_dos_characters(row);
  frame_.put_rows(characters_);
  if (with_line_end) frame_.new_row();
}

// Cut to the window's width, the rest of the row blanked.
void ScreenBufferWriter::draw_progress(std::string_view line) {
  frame_.begin();
  take_dos_characters(
      line.substr(0, std::min(line.size(), static_cast<std::size_t>(frame_.width()))));
  frame_.put_rows(characters_);
}

// The report's own CR and LF move the cursor; its other bytes are text.
void ScreenBufferWriter::draw_report(std::string_view bytes) {
  frame_.begin();
  while (!bytes.empty()) {
    const std::size_t control = std::min(bytes.find_first_of("\r\n"), bytes.size());
    take_dos_characters(bytes.substr(0, control));
    frame_.put(characters_);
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

// The frame goes out with the console's cursor where the model's stands.
void ScreenBufferWriter::send() { frame_.end(); }

}  // namespace tolka
