#include "show/output/prose_lines.h"

namespace tolka::show {
namespace {

bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

void append_prose(std::string& out, std::string_view text, std::size_t width) {
  const std::size_t start = out.size();
  out += text;
  std::size_t columns = 0;                // of the line so far
  std::size_t blank = std::string::npos;  // the last blank on it
  std::size_t columns_at_blank = 0;
  for (std::size_t i = start; i < out.size(); ++i) {
    const char byte = out[i];
    if (byte == '\n') {
      columns = 0;
      blank = std::string::npos;
      continue;
    }
    if (!starts_character(byte)) continue;
    if (byte == ' ') {
      // Blanks at the width's edge end the line themselves.
      blank = i;
      columns_at_blank = columns;
    }
    ++columns;
    if (columns > width && blank != std::string::npos && byte != ' ') {
      out[blank] = '\n';
      columns -= columns_at_blank + 1;
      blank = std::string::npos;
    }
  }
}

}  // namespace tolka::show
