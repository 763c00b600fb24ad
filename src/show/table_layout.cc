#include "show/text_table.h"

#include <algorithm>

namespace tolka::show {

std::size_t display_width(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void TextTable::add_row(std::vector<std::string> cells) {
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

std::vector<bool> TextTable::shown_columns() const {
  std::vector<bool> shown;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const bool used =
        std::any_of(rows_.begin(), rows_.end(),
                    [i](const std::vector<std::string>& row) { return !row[i].empty(); });
    shown.push_back(used || !columns_[i].only_when_used);
  }
  return shown;
}

std::vector<std::size_t> TextTable::widths() const {
  std::vector<std::size_t> widths;
  for (const Column& column : columns_) widths.push_back(display_width(column.heading));
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], display_width(row[i]));
    }
  }
  return widths;
}

void TextTable::render_line(const std::vector<std::string>& cells, const std::vector<bool>& shown,
                            const std::vector<std::size_t>& widths, std::string& out) const {
  const std::size_t start = out.size();
  // Padding after the last non-empty cell is dropped; the cells' own blanks
  // are kept.
  std::size_t content_end = start;
  bool first = true;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (!shown[i]) continue;
    if (!first) out += "  ";
    first = false;
    const std::size_t padding = widths[i] - display_width(cells[i]);
    if (columns_[i].align == Align::right) out.append(padding, ' ');
    out += cells[i];
    if (!cells[i].empty()) content_end = out.size();
    if (columns_[i].align == Align::left) out.append(padding, ' ');
  }
  out.resize(content_end);
  out += '\n';
}

std::string TextTable::render() const {
  const std::vector<bool> shown = shown_columns();
  const std::vector<std::size_t> column_widths = widths();
  std::vector<std::string> headings;
  for (const Column& column : columns_) headings.push_back(column.heading);
  std::string out;
  render_line(headings, shown, column_widths, out);
  for (const auto& row : rows_) render_line(row, shown, column_widths, out);
  return out;
}

}  // namespace tolka::show
