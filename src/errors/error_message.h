// The fixed message text of every error.
#pragma once

#include <string_view>

#include "errors/error_code.h"

namespace tolka {

std::string_view error_message(ErrorCode error);

}  // namespace tolka
