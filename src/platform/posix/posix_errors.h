// The one table from errno values to the program's errors.
#pragma once

#include "errors/error_code.h"

namespace tolka {

ErrorCode error_from_errno(int error_number);

}  // namespace tolka
