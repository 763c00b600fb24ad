// A table of text cells laid out in aligned columns for a fixed-width
// terminal: each column as wide as its widest cell or heading, two blanks
// between columns, no blanks after the last cell of a line. Cells are UTF-8
// (or ASCII) texts already made safe to show; width counts characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolka::show {

enum class Align { left, right };

struct Column {
  std::string heading;
  Align align = Align::left;
  // Left out, heading and all, when no row has anything in it.
  bool only_when_used = false;
};

class TextTable {
 public:
  explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

  // A row has one cell per column; missing cells are empty.
  void add_row(std::vector<std::string> cells);

  // The heading line, then one line per row, each ending in "\n".
  std::string render() const;

 private:
  std::vector<bool> shown_columns() const;
  std::vector<std::size_t> widths() const;
  void render_line(const std::vector<std::string>& cells, const std::vector<bool>& shown,
                   const std::vector<std::size_t>& widths, std::string& out) const;

  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// Characters in a UTF-8 text: bytes that do not continue a character.
std::size_t display_width(std::string_view text);

}  // namespace tolka::show
