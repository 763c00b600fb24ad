// Fields of a record as a person reads them: texts made safe for a terminal,
// and the wording of counts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/record_field.h"
#include "show/json_line.h"
#include "show/table_layout.h"

namespace tolka::show {

// A column of a listing that shows one field of the record.
struct FieldColumn {
  std::string_view heading;
  RecordField field;
};

// The table column for it, as wide as the field can show: a text's
// capacity, the widest number, one letter, "yes".
Column table_column(const FieldColumn& column);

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

}  // namespace tolka::show
