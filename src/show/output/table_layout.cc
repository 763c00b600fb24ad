/*
 * Settles the column widths once in the TableLayout constructor, then lets TableLine write cells
 * against them. A cell is appended raw, then measured, cut and padded in place by end_cell, which
 * also moves on to the next column. Widths count UTF-8 characters, not bytes. The layout must
 * outlive its lines, which hold a reference to it.
 */
#include "show/output/table_layout.h"

#include <algorithm>

#include "platform/utf8.h"

namespace tolka::show {

namespace {

std::size_t heading_width(const Column& column) { return utf8_character_count(column.heading); }

// The width of every column but the last, with the blanks between them.
std::size_t width_before_last(const std::vector<Column>& columns) {
  // Two blanks per gap. The list must not be empty, or the subtraction wraps; the constructor
  // tests for that.
  std::size_t width = 2 * (columns.size() - 1);
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) width += columns[i].width;
  return width;
}

// The widest column that may be cut and is still wider than its heading;
// of equal ones the later. Null when there is none.
Column* widest_to_cut(std::vector<Column>& columns) {
  Column* widest = nullptr;
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    Column& column = columns[i];
    if (!column.cut || column.width <= heading_width(column)) continue;
    if (widest == nullptr || column.width >= widest->width) widest = &column;
  }
  return widest;
}

void fit_columns(std::vector<Column>& columns, const TableFit& fit) {
  Column& last = columns.back();
  const std::size_t last_width = std::max(fit.last_width, heading_width(last));
  // With widths 10 and 40, a last column of 12 and a line of 60, the sum is 54 + 12 = 66, so the
  // 40 shrinks one by one to 34.
  while (width_before_last(columns) + last_width > fit.line_width) {
    Column* widest = widest_to_cut(columns);
    // Nothing is left to cut, so the line stays wider than asked.
    if (widest == nullptr) break;
    --widest->width;
  }
  const std::size_t before = width_before_last(columns);
  last.width = before + last_width < fit.line_width ? fit.line_width - before : last_width;
  last.cut = true;
}

}  // namespace

TableLayout::TableLayout(std::vector<Column> columns, const TableFit& fit)
    : columns_(std::move(columns)), marker_(fit.marker) {
  for (Column& column : columns_) {
    column.width = std::max(column.width, heading_width(column));
    // Without a line width no cell is cut, whatever the column asked for.
    if (fit.line_width == 0) column.cut = false;
  }
  if (fit.line_width > 0 && !columns_.empty()) fit_columns(columns_, fit);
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
  // at() throws when a line gets more cells than the layout has columns.
  const Column& column = layout_.columns().at(column_++);
  std::size_t width =
      utf8_character_count(std::string_view(out_).substr(cell_start_, out_.size() - cell_start_));
  if (column.cut && width > column.width) {
    const std::string_view cell = std::string_view(out_).substr(cell_start_);
    const std::size_t marker_width = utf8_character_count(layout_.marker());
    // Room is kept for the marker: a width of 10 and "~" leave 9 characters. The column must be at
    // least as wide as the marker.
    out_.resize(cell_start_ + utf8_first_characters(cell, column.width - marker_width).size());
    out_ += layout_.marker();
    width = column.width;
  }
  const std::size_t padding = column.width - std::min(column.width, width);
  // content_end_ stays put for an empty cell, so end() can drop it with its padding.
  if (width == 0) {
    out_.append(padding, ' ');
  } else if (column.align == Align::right) {
    // Right alignment shifts the finished cell, so its end is the end of the output.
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
