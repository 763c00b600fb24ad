#include "driver/console.h"

#include <array>
#include <charconv>

namespace tolka {

std::string number_text(std::int32_t n) {
  std::array<char, 16> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  return std::string(digits.data(), end);
}

namespace {

// The logical column after writing that many characters from the given one.
// Each character written after column 80 first wraps to column 1 of the
// next row, so the column never passes 81: with p characters on the row
// (none once it has wrapped), n more end at column (p + n - 1) mod 80 + 2.
int column_after(int column, std::size_t characters) {
  if (characters == 0) return column;
  const std::size_t on_row = column > Console::width ? 0 : static_cast<std::size_t>(column - 1);
  return static_cast<int>((on_row + characters - 1) % Console::width) + 2;
}

}  // namespace

void Console::print_item(std::string_view text, TextSource source) {
  const int columns_left = width - column_ + 1;
  if (static_cast<int>(text.size()) > columns_left && column_ != 1) line_end();
  if (text.empty()) return;
  writer_.text(text, source);
  column_ = column_after(column_, text.size());
}

void Console::line_end() {
  writer_.line_end();
  column_ = 1;
}

void Console::print_line(std::string_view text) {
  print_text(text);
  line_end();
}

void Console::print_number(std::int32_t n) {
  std::string text = n < 0 ? "" : " ";
  text += number_text(n);
  text += ' ';
  print_text(text);
}

void Console::to_column_1() {
  // On a stream the cursor cannot go back, so the column stays where it is.
  if (writer_.to_column_1()) column_ = 1;
}

void Console::clear_status() {
  static constexpr std::string_view blanks(
      "                                                                                ");
  static_assert(blanks.size() == width);
  if (writer_.clear_row()) {
    column_ = 1;
    return;
  }
  to_column_1();
  print_text(blanks);
  to_column_1();
}

void Console::show_progress(std::int32_t n, std::int32_t total, std::string_view name) {
  clear_status();
  print_text("Area");
  print_number(n);
  print_text("of ");
  print_text(number_text(total));
  print_text(", ");
  print_item(name, TextSource::data_file);
  writer_.end_progress();
}

void Console::show_skipped(std::int32_t n, std::string_view name) {
  clear_status();
  print_text("Ignoring passthru area ");
  print_text(number_text(n));
  print_text(", ");
  print_item(name, TextSource::data_file);
  line_end();
  print_line("");
}

std::string Console::poll_key() {
  writer_.flush_when_due();
  return host_.poll_key();
}

}  // namespace tolka
