// A data file read whole through the file seam, so that its DOS-style path
// is found the same way the converter finds it. Read only: nothing is ever
// created or changed. Failures end through raise_error.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tolka::show {

std::vector<std::uint8_t> read_whole_file(FileSystem& files, std::string_view dos_path);

}  // namespace tolka::show
