// The main sequence: start-up, counting the areas, converting them one by one
// with the Escape key as an early stop, and the end of the program, normal or
// through the error report. Returns the exit status.
#pragma once

#include "driver/console.h"
#include "driver/program_state.h"
#include "files/record_file.h"
#include "platform/host.h"

namespace tolka {

int run_program(Host& host);

// Counts the areas of the definition file and converts them; expects the
// paths set. Keys come from the keyboard host. Raises Failure on any error.
void run_conversion(ProgramState& state, RecordFile& definition_file, RecordFile& message_base_file,
                    Console& console, ConsoleHost& keyboard);

}  // namespace tolka
