// Texts between the program's 8-bit strings and the UTF-16 of the Windows
// API. The program keeps command-line texts and paths in UTF-8, so that any
// name the user typed reaches the file system unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolka {

std::string utf8_from_wide(std::wstring_view text);

// Empty when the bytes are not valid UTF-8 (a path cut inside a character).
std::optional<std::wstring> wide_from_utf8(std::string_view text);

}  // namespace tolka
