/*
 * Turns raw record bytes into table cells and JSON members, choosing the wording by the form of
 * the field. field_table fixes the column widths before any row is written, and append_record_row
 * then fills the cells in that same order: number, fields, problems. The table and JSON paths read
 * the same bytes but differ for some forms: a zero letter is "-" in one and null in the other, and
 * a byte array appears only in JSON. Text reaches a table through the CP437 display conversion,
 * while JSON gets the DOS bytes and escapes them itself.
 */
#include "show/output/field_display.h"

#include <algorithm>

#include "convert/text_fields.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace tolka::show {
namespace {

// Low byte first: the bytes 0x34 0x12 give 0x1234. The span must hold at least two bytes.
std::uint16_t word_at(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The column as wide as the field can show.
Column natural_column(const FieldColumn& column) {
  switch (column.field.form) {
    case FieldForm::text:
      // The first byte of the field is its length, so a field 41 bytes wide shows at most 40
      // characters. This is also the only form that may be cut.
      return {column.heading, column.field.width - 1, Align::left, true};
    case FieldForm::word:
      // Five digits hold the largest word, 65535; the three below hold 255.
      return {column.heading, 5, Align::right};
    case FieldForm::byte:
      return {column.heading, 3, Align::right};
    case FieldForm::letter:
      return {column.heading, 1};
    case FieldForm::flag:
      return {column.heading, 3};
    case FieldForm::bytes:
    case FieldForm::unused:
      break;
  }
  return {column.heading, 0};
}

// In 80 columns no wider than its short width.
Column table_column(const FieldColumn& column, const ListingStyle& style) {
  Column shown = natural_column(column);
  if (!style.long_form && column.short_width > 0) {
    // The short width only lowers the natural one; TableLayout may still widen the column to its
    // heading or narrow it further to fit the line.
    shown.width = std::min(shown.width, column.short_width);
  }
  return shown;
}

}  // namespace

TableFit table_fit(const ListingStyle& style, std::size_t last_width) {
  if (style.long_form) return {};
  // The bytes are the UTF-8 form of "…", which takes one column just as "~" does.
  return {80, last_width, style.utf8 && style.shows_ellipsis ? "\xE2\x80\xA6" : "~"};
}

TableLayout field_table(std::string_view number_heading, std::uint64_t last_number,
                        std::span<const FieldColumn> columns, std::string_view last_heading,
                        const ListingStyle& style) {
  // The largest record number sets the width, so last_number 250 gives three columns and smaller
  // numbers align to the right.
  std::vector<Column> layout{{number_heading, std::to_string(last_number).size(), Align::right}};
  for (const FieldColumn& column : columns) layout.push_back(table_column(column, style));
  layout.push_back({last_heading});
  return TableLayout(std::move(layout), table_fit(style, last_heading.size()));
}

void append_record_row(const TableLayout& layout, std::uint64_t n,
                       std::span<const std::uint8_t> record, std::span<const FieldColumn> columns,
                       const RecordProblems& problems, bool utf8, std::string& out) {
  TableLine line(layout, out);
  line.cell(std::to_string(n));
  for (const FieldColumn& column : columns) append_field_cell(line, record, column.field, utf8);
  // The notes are joined straight into the output between begin_cell and end_cell, without a
  // temporary string. With no problems the cell is empty, and end() drops the padding before it.
  problems.append_joined(line.begin_cell());
  line.end_cell();
  line.end();
}

void append_field_cell(TableLine& line, std::span<const std::uint8_t> record,
                       const RecordField& field, bool utf8) {
  const auto bytes = record.subspan(field.offset, field.width);
  switch (field.form) {
    case FieldForm::text:
      append_shown_text(line.begin_cell(), bytes, utf8);
      line.end_cell();
      return;
    case FieldForm::word:
      return line.cell(std::to_string(word_at(bytes)));
    case FieldForm::byte:
      return line.cell(std::to_string(bytes[0]));
    case FieldForm::letter:
      if (bytes[0] == 0) return line.cell("-");
      append_cp437_display_text(line.begin_cell(), as_chars(bytes), utf8);
      line.end_cell();
      return;
    case FieldForm::flag:
      // Only 'F' counts as no; any other byte, zero included, shows as yes. The JSON member
      // follows the same rule.
      return line.cell(bytes[0] == 'F' ? "no" : "yes");
    case FieldForm::bytes:
    case FieldForm::unused:
      break;
  }
  // Forms without a table text still take up a cell, or the cells after them would move one column
  // to the left.
  line.cell("");
}

void append_json_field(JsonLine& line, std::span<const std::uint8_t> record,
                       const RecordField& field) {
  const auto bytes = record.subspan(field.offset, field.width);
  switch (field.form) {
    case FieldForm::text:
      return line.dos_text(field.json_name, text_of(bytes));
    case FieldForm::word:
      return line.number(field.json_name, word_at(bytes));
    case FieldForm::byte:
      return line.number(field.json_name, bytes[0]);
    case FieldForm::bytes:
      return line.numbers(field.json_name, bytes);
    case FieldForm::letter:
      if (bytes[0] == 0) return line.null(field.json_name);
      return line.dos_text(field.json_name, as_chars(bytes));
    case FieldForm::flag:
      return line.boolean(field.json_name, bytes[0] != 'F');
    case FieldForm::unused:
      return;
  }
}

void append_shown_text(std::string& out, std::span<const std::uint8_t> field, bool utf8) {
  append_cp437_display_text(out, text_of(field), utf8);
}

std::string shown_name(std::string_view name, bool utf8) {
  std::string shown;
  while (!name.empty()) {
    const auto byte = static_cast<unsigned char>(name[0]);
    std::size_t length = byte >= 0x20 && byte < 0x7F ? 1 : 0;
    // Bytes outside printable ASCII are tried as a UTF-8 sequence; a length of 0 means that none
    // can be shown here.
    if (length == 0 && utf8) length = printable_utf8_length(name);
    if (length == 0) {
      shown += '?';
      // Skipping a single byte keeps the loop moving and lets the next byte be judged by itself:
      // "a", 0x01, "b" becomes "a?b".
      length = 1;
    } else {
      shown += name.substr(0, length);
    }
    name.remove_prefix(length);
  }
  return shown;
}

std::string counted(std::uint64_t n, std::string_view singular, std::string_view plural) {
  std::string text = std::to_string(n) + ' ';
  text += n == 1 ? singular : plural;
  return text;
}

}  // namespace tolka::show
