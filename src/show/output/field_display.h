// Fields of a record as a person reads them: texts made safe for a terminal,
// and the wording of counts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/record_field.h"
#include "show/output/json_line.h"
#include "show/output/record_problems.h"
#include "show/output/show_output.h"
#include "show/output/table_layout.h"

namespace tolka::show {

// A column of a listing that shows one field of the record.
struct FieldColumn {
  std::string_view heading;
  RecordField field;
  std::size_t short_width = 0;  // at most this wide in 80 columns (0: no limit)
};

// How a table of the style fits the screen: in the long form not at all,
// else in 80 columns, its last column at least last_width wide.
TableFit table_fit(const ListingStyle& style, std::size_t last_width);

// The table of the fields, after a first column of record numbers up to
// last_number and before a last column of notes headed last_heading: each
// as wide as its field can show (a text's capacity, the widest number, one
// letter, "yes"), in 80 columns no wider than its short width and then
// fitted.
TableLayout field_table(std::string_view number_heading, std::uint64_t last_number,
                        std::span<const FieldColumn> columns, std::string_view last_heading,
                        const ListingStyle& style);

// A record's line in a listing: in a table the record number, the columns
// and the problems; in JSON the record number, the fields (RecordField or
// FieldColumn) and the problems.
void append_record_row(const TableLayout& layout, std::uint64_t n,
                       std::span<const std::uint8_t> record, std::span<const FieldColumn> columns,
                       const RecordProblems& problems, bool utf8, std::string& out);
template <typename Fields>
void append_record_json(std::uint64_t n, std::span<const std::uint8_t> record, const Fields& fields,
                        const RecordProblems& problems, std::string& out);

// The field of record as a table cell.
void append_field_cell(TableLine& line, std::span<const std::uint8_t> record,
                       const RecordField& field, bool utf8);

// The field of record as a JSON member under its JSON name; an unused field
// adds nothing.
void append_json_field(JsonLine& line, std::span<const std::uint8_t> record,
                       const RecordField& field);

// The characters of a length-prefixed field (cut to the field when the
// length byte claims more), every byte as its DOS character: UTF-8 when utf8,
// else ASCII with "?" for the rest. No control byte is passed on.
void append_shown_text(std::string& out, std::span<const std::uint8_t> field, bool utf8);

// A name from the command line (a path) as the terminal may show it: as
// typed, except that control characters, and in ASCII every byte that is
// not printable ASCII, show as "?"; in UTF-8 so do bytes that are not UTF-8.
std::string shown_name(std::string_view name, bool utf8);

// "1 area", "2 areas".
std::string counted(std::uint64_t n, std::string_view singular, std::string_view plural);

inline const RecordField& field_of(const RecordField& field) { return field; }
inline const RecordField& field_of(const FieldColumn& column) { return column.field; }

template <typename Fields>
void append_record_json(std::uint64_t n, std::span<const std::uint8_t> record, const Fields& fields,
                        const RecordProblems& problems, std::string& out) {
  JsonLine line(out);
  line.number("record", n);
  for (const auto& field : fields) append_json_field(line, record, field_of(field));
  line.texts("problems", problems.notes());
  line.end();
}

}  // namespace tolka::show
