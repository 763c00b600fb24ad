// Fields of a record as a person reads them: texts made safe for a terminal,
// and the wording of counts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolka::show {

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
