// Aligned columns written one line at a time, so that a table of any length
// streams: fixed column widths known before the first row, two blanks
// between columns, none after the last cell. A table fitted to a line width
// cuts its texts and marks them cut. Cells are texts already safe to show.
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
  bool cut = false;  // a longer cell is cut to the width, with the marker
};

// A table that fits a line: the last column takes the width the others
// leave, and is never narrower than last_width; where it would be, the
// widest columns that may be cut give way first.
struct TableFit {
  std::size_t line_width = 0;  // 0: no fitting, no cut
  std::size_t last_width = 0;
  std::string_view marker;  // what ends a cut cell
};

class TableLayout {
 public:
  explicit TableLayout(std::vector<Column> columns, const TableFit& fit = {});

  const std::vector<Column>& columns() const { return columns_; }
  std::string_view marker() const { return marker_; }
  // The heading line, appended to out.
  void append_heading(std::string& out) const;

 private:
  std::vector<Column> columns_;
  std::string_view marker_;
};

// One line of a table, built straight into the output text: each cell is
// appended between begin_cell and end_cell (or given whole to cell), in
// column order. A cell wider than its column is cut when the column allows
// it, else it pushes the rest along.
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
