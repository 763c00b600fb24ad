// The one table from Windows error numbers (GetLastError) to the program's
// errors.
#pragma once

#include <cstdint>

#include "errors/error_code.h"

namespace tolka {

ErrorCode error_from_windows(std::uint32_t error_number);

}  // namespace tolka
