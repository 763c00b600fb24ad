// Sentences for a person, in lines of at most 80 columns like the tables
// beside them: broken at blanks, never inside a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolka::show {

inline constexpr std::size_t prose_width = 80;

// Appends text (UTF-8, a character a column), with a blank in it turned
// into a line end wherever a line would grow wider than width; the line ends
// text holds stay. A word wider than width stands alone on its line.
void append_prose(std::string& out, std::string_view text, std::size_t width = prose_width);

}  // namespace tolka::show
