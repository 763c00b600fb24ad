// Which of the two data files a file is: by its name (DBRIDGE.ADF or
// MBASES.DAT, in any case, after the last "\" or "/"), else by its size
// (a whole number of records of one kind and not of the other).
#pragma once

#include <cstdint>
#include <string_view>

namespace tolka::show {

enum class DataFileKind { unknown, definitions, message_bases };

DataFileKind data_file_kind(std::string_view path, std::uint64_t size);

}  // namespace tolka::show
