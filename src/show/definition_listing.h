// The area definition file (DBRIDGE.ADF) as a table a person can read, or as
// JSON Lines: the areas the converter counts (up to the first record whose
// end mark is 0), each with its name, group letter, passthru flag, path and
// extra text, and a note on every field the converter would cut or map
// oddly. The areas are counted and read by the converter's own code, then
// formatted and written one record at a time.
#pragma once

#include <cstdint>

#include "show/definition_reader.h"
#include "show/show_output.h"

namespace tolka::show {

void list_definitions(DefinitionReader& areas, std::uint64_t file_size, const ListingStyle& style,
                      ShowOutput& out);

}  // namespace tolka::show
