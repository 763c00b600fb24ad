// The area definition file (DBRIDGE.ADF) as a table a person can read: the
// areas the converter counts (up to the first record whose end mark is 0),
// each with its name, group letter, passthru flag, path and extra text, and
// a note on every field the converter would cut or map oddly.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tolka::show {

std::string definition_listing(std::span<const std::uint8_t> file, bool utf8);

}  // namespace tolka::show
