#include "driver/console_renderer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tolka {

void ConsoleRenderer::take_dos_characters(std::string_view bytes) {
  for (const char byte : bytes) {
    characters_ += static_cast<char16_t>(cp437_character(static_cast<std::uint8_t>(byte)));
  }
}

// The rest of the last row a row that stays reaches is blanked.
void ConsoleRenderer::end_row() {
  if (!in_row_) return;
  in_row_ = false;
  frame_.blank_rest_of_row();
}

// The report's own CR and LF move the cursor; its other bytes are text.
void ConsoleRenderer::draw_report(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t control = std::min(bytes.find_first_of("\r\n"), bytes.size());
    characters_.clear();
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

void ConsoleRenderer::draw(const DrawList& list) {
  frame_.begin();
  const std::span<const DrawOp> ops = list.ops();
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const DrawOp& op = ops[i];
    switch (op.what) {
      case Draw::text:
        characters_.clear();
        take_dos_characters(list.text_of(op));
        frame_.put(characters_);
        break;
      case Draw::line_end:
        end_row();
        frame_.new_row();
        break;
      case Draw::column_1:
        frame_.set_column(0);
        break;
      case Draw::row:
        in_row_ = true;
        frame_.set_column(0);
        break;
      case Draw::progress: {
        // Cut to the window's width, the rest of the row blanked.
        characters_.clear();
        for (std::size_t piece = 1; piece <= op.pieces; ++piece) {
          take_dos_characters(list.text_of(ops[i + piece]));
        }
        characters_.resize(std::min(characters_.size(), static_cast<std::size_t>(frame_.width())));
        frame_.put_rows(characters_);
        i += op.pieces;
        break;
      }
      case Draw::report:
        end_row();
        draw_report(list.text_of(op));
        break;
    }
  }
}

// The frame goes out with the console's cursor where the model's stands.
void ConsoleRenderer::send() {
  end_row();
  frame_.end();
}

}  // namespace tolka
