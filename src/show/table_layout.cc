/*
 * Pads cells to fixed column widths while a line is built at the end of the output string.
 * TableLine notes where the current cell starts and where the last non-empty one ends, and works
 * on the string in place.
 */
#include "show/table_layout.h"

#include <algorithm>

#include "platform/utf8.h"

namespace tolka::show {

TableLayout::TableLayout(std::vector<Column> columns) : columns_(std::move(columns)) {
  for (Column& column : columns_) {
    column.width = std::max(column.width, utf8_character_count(column.heading));
  }
}

void TableLayout::append_heading(std::string& out) const {
  TableLine line(*this, out);
  for (const Column& column : columns_) line.cell(column.heading);
  line.end();
}

TableLine::TableLine(const TableLayout& layout, std::string& out)
    : layout_(layout), out_(out), content_end_(out.size()) {}

std::string& TableLine::begin_cell() {
  if (column_ > 0) out_ += "  ";
  cell_start_ = out_.size();
  return out_;
}

void TableLine::end_cell() {
  // at() throws when a line gets more cells than there are columns.
  const Column& column = layout_.columns().at(column_++);
  const std::size_t width =
      utf8_character_count(std::string_view(out_).substr(cell_start_, out_.size() - cell_start_));
  const std::size_t padding = column.width - std::min(column.width, width);
  // An empty cell leaves content_end_ alone, so end() can cut it off.
  if (width == 0) {
    out_.append(padding, ' ');
  } else if (column.align == Align::right) {
    // The blanks go in front of the text: "42" in a column of 5 gets three.
    out_.insert(cell_start_, padding, ' ');
    content_end_ = out_.size();
  } else {
    content_end_ = out_.size();
    out_.append(padding, ' ');
  }
}

void TableLine::cell(std::string_view shown) {
  begin_cell() += shown;
  end_cell();
}

void TableLine::end() {
  out_.resize(content_end_);
  out_ += '\n';
}

}  // namespace tolka::show
