// The run over the areas: counting them, then for each in turn the key poll
// (Escape stops), reading the area and its step of the conversion, and at
// the end the cleared status line and "Done!".
#pragma once

#include <cstdint>

#include "driver/console.h"
#include "driver/program_state.h"
#include "files/record_file.h"

namespace tolka {

// Counts the areas of the definition file and converts them; expects the
// paths set. Raises Failure on any error.
void run_conversion(ProgramState& state, RecordFile& definition_file, RecordFile& message_base_file,
                    Console& console);

// One area of the run: opens the message base file, fills the record, writes
// it as the next output record (or reports the area as passthru), updates the
// status line and closes the file again.
void convert_area(std::int32_t n, std::int32_t total, ProgramState& state,
                  RecordFile& message_base_file, Console& console);

}  // namespace tolka
