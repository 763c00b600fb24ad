// The text of the one error report every failure ends with:
//   CR LF, the message, " in module TOLKA    at address SSSS:OOOO", CR LF.
// SSSS is where the program was loaded, OOOO the step that failed.
#pragma once

#include <cstdint>
#include <string>

#include "errors/failure.h"

namespace tolka {

std::string error_report_text(const Failure& failure, std::uint16_t load_segment);

}  // namespace tolka
