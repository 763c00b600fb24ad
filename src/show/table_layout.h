// Aligned columns for a fixed-width terminal, written one line at a time so
// that a table of any length streams: every column has a fixed width (a
// field's capacity, known before the first row), two blanks between
// columns, no blanks after the last cell of a line. Cells are UTF-8 (or
// ASCII) texts already made safe to show; width counts characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolka::show {

enum class Align { left, right };

struct Column {
  std::string_view heading;
  std::size_t width = 0;  // widened to the heading when narrower
  Align align = Align::left;
};

class TableLayout {
 public:
  explicit TableLayout(std::vector<Column> columns);

  const std::vector<Column>& columns() const { return columns_; }
  // The heading line, appended to out.
  void append_heading(std::string& out) const;

 private:
  std::vector<Column> columns_;
};

// One line of a table, built straight into the output text: each cell is
// appended between begin_cell and end_cell (or given whole to cell), in
// column order. A cell wider than its column pushes the rest along.
class TableLine {
 public:
  TableLine(const TableLayout& layout, std::string& out);

  std::string& begin_cell();
  void end_cell();
  void cell(std::string_view shown);
  // Drops the padding after the last non-empty cell and ends the line.
  void end();

 private:
  const TableLayout& layout_;
  std::string& out_;
  std::size_t column_ = 0;
  std::size_t cell_start_ = 0;
  std::size_t content_end_ = 0;
};

}  // namespace tolka::show
