// Start-up: the banner, then what the command text asks for: the usage
// text, the version line, or the two file paths of a run.
#pragma once

#include <string_view>

#include "driver/console.h"
#include "driver/program_state.h"

namespace tolka {

// Prints the banner and sets both paths, each also as typed. Returns false
// after showing the usage text (empty command text or a request for help),
// or after printing only the version line, without the banner, when the
// version is asked for.
bool start_up(std::string_view tail, Console& console, ProgramState& state);

}  // namespace tolka
