// Fields of a record as cells of a table: texts made safe for a terminal,
// and the checks that flag a field the converter would not have written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolka::show {

// The characters of a length-prefixed field (cut to the field when the
// length byte claims more), every byte as its DOS character: UTF-8 when utf8,
// else ASCII with "?" for the rest. No control byte is passed on.
std::string shown_text(std::span<const std::uint8_t> field, bool utf8);

// Empty when the field's length byte fits it, else e.g. "path: length 60 > 40".
std::string length_problem(std::string_view label, std::span<const std::uint8_t> field);

// Joins the non-empty notes with "; ".
void add_note(std::string& notes, const std::string& note);

// "Record 4 is only 100 of 1779 bytes; the rest reads as 0." and a line end,
// when the file ends inside its last record; empty otherwise.
std::string partial_record_note(std::size_t file_size, std::size_t record_size);

// "1 area", "2 areas".
std::string counted(std::size_t n, std::string_view singular, std::string_view plural);

}  // namespace tolka::show
