// DBRIDGE.ADF as a table or as JSON Lines: the areas the converter counts,
// each with a note on every field the converter would cut or map oddly,
// written one record at a time.
#pragma once

#include <cstdint>

#include "show/output/show_output.h"
#include "show/reading/definition_reader.h"

namespace tolka::show {

void list_definitions(DefinitionReader& areas, std::uint64_t file_size, const ListingStyle& style,
                      ShowOutput& out);

}  // namespace tolka::show
