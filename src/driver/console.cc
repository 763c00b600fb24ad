#include "driver/console.h"

#include <array>
#include <charconv>

namespace tolka {
namespace {

constexpr std::string_view blanks(
    "                                                                                ");
static_assert(blanks.size() == Console::width);

void append_number(std::string& text, std::int32_t n) {
  std::array<char, 16> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  text.append(digits.data(), end);
}

}  // namespace

std::string number_text(std::int32_t n) {
  std::string text;
  append_number(text, n);
  return text;
}

// Each character written after column 80 first wraps to column 1 of the
// next row, so the column never passes 81: with p characters on the row
// (none once it has wrapped), n more end at column (p + n - 1) mod 80 + 2.
int column_after(int column, std::size_t characters) {
  if (characters == 0) return column;
  const std::size_t on_row = column > Console::width ? 0 : static_cast<std::size_t>(column - 1);
  return static_cast<int>((on_row + characters - 1) % Console::width) + 2;
}

Console::Console(ConsoleHost& output, Keyboard& keyboard, const Clock& clock,
                 ScreenRenderer* renderer)
    : output_(&output), keyboard_(&keyboard), pacing_(std::in_place, clock) {
  if (renderer != nullptr) screen_.emplace(*renderer);
  line_.reserve(4 * width);
}

void Console::print_item(std::string_view text, TextSource source) {
  if (output_ == nullptr) return;
  const int columns_left = width - column_ + 1;
  if (static_cast<int>(text.size()) > columns_left && column_ != 1) line_end();
  if (text.empty()) return;
  if (screen_) {
    screen_->text(text, source);
  } else {
    output_->write(text);
  }
  column_ = column_after(column_, text.size());
}

void Console::line_end() {
  if (screen_) {
    screen_->line_end();
  } else {
    output_->write("\r\n");
  }
  column_ = 1;
}

void Console::print_line(std::string_view text) {
  if (output_ == nullptr) return;
  print_text(text);
  line_end();
}

void Console::print_number(std::int32_t n) {
  if (output_ == nullptr) return;
  line_.clear();
  if (n >= 0) line_ += ' ';
  append_number(line_, n);
  line_ += ' ';
  print_text(line_);
}

void Console::to_column_1() {
  if (output_ == nullptr) return;
  // On a stream the cursor cannot go back, so the column stays where it is.
  if (!screen_) return;
  screen_->to_column_1();
  column_ = 1;
}

void Console::clear_status() {
  if (output_ == nullptr) return;
  if (screen_) {
    screen_->open_row();
    column_ = 1;
    return;
  }
  print_text(blanks);
}

// The status line goes into line_ in one piece. On a stream the cleared
// status line is a line of blanks (after a line end unless the column is 1)
// and the status text starts the next line, so they go first, for one write
// of all of it.
std::size_t Console::start_status_line() {
  line_.clear();
  if (!screen_) {
    if (column_ != 1) line_ += "\r\n";
    line_ += blanks;
    line_ += "\r\n";
  }
  return line_.size();
}

// Whether the status text from text_start, and the name after it, fit the
// row from column 1, so that no item of it meets the fit rule and it is
// shown in one piece (a name of 40 characters at most always fits); else it
// is shown item by item.
bool Console::fits_in_one_piece(std::size_t text_start, std::size_t name_size) const {
  return line_.size() - text_start + name_size <= static_cast<std::size_t>(width);
}

void Console::show_progress(std::int32_t n, std::int32_t total, std::string_view name) {
  if (output_ == nullptr) return;
  const std::size_t text_start = start_status_line();
  line_ += "Area";
  if (n >= 0) line_ += ' ';
  append_number(line_, n);
  line_ += " of ";
  append_number(line_, total);
  line_ += ", ";
  if (fits_in_one_piece(text_start, name.size())) {
    column_ = 1 + static_cast<int>(line_.size() - text_start + name.size());
    if (screen_) {
      screen_->progress(line_, name);
    } else {
      line_ += name;
      output_->write(line_);
    }
    return;
  }
  clear_status();
  print_text("Area");
  print_number(n);
  print_text("of ");
  print_text(number_text(total));
  print_text(", ");
  print_item(name, TextSource::data_file);
  if (screen_) screen_->end_progress();
}

void Console::show_skipped(std::int32_t n, std::string_view name) {
  if (output_ == nullptr) return;
  const std::size_t text_start = start_status_line();
  line_ += "Ignoring passthru area ";
  append_number(line_, n);
  line_ += ", ";
  if (fits_in_one_piece(text_start, name.size())) {
    column_ = 1;
    if (screen_) {
      screen_->row(line_, name);
      screen_->line_end();
    } else {
      line_ += name;
      line_ += "\r\n\r\n";
      output_->write(line_);
    }
    return;
  }
  clear_status();
  print_text("Ignoring passthru area ");
  print_text(number_text(n));
  print_text(", ");
  print_item(name, TextSource::data_file);
  line_end();
  print_line("");
}

void Console::report(std::string_view bytes) {
  if (output_ == nullptr) return;
  if (screen_) {
    screen_->report(bytes);
  } else {
    output_->write(bytes);
  }
}

std::string Console::poll_key() {
  if (output_ == nullptr) return {};
  if (pacing_->due()) flush();
  return keyboard_->poll_key();
}

void Console::flush() {
  if (output_ == nullptr) return;
  if (screen_) {
    screen_->send();
  } else {
    output_->flush();
  }
  pacing_->sent();
}

bool Console::both_ends_are_console() const {
  return output_ != nullptr && keyboard_->input_is_console() && output_->output_is_console();
}

void Console::wait_for_any_key() {
  if (keyboard_ != nullptr) keyboard_->wait_for_any_key();
}

}  // namespace tolka
