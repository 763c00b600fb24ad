// UTF-8 as the consoles and the viewer need it: encoding a code point,
// counting characters (every character one column on a fixed-width screen),
// cutting a text without splitting a character, and telling which bytes
// may safely reach a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolka {

// Appends the code point in UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// The characters of a UTF-8 text: the bytes that do not continue one.
std::size_t utf8_character_count(std::string_view text);

// A view of the first count characters of a UTF-8 text (all of it when it
// has fewer).
std::string_view utf8_first_characters(std::string_view text, std::size_t count);

// How many leading bytes of text are whole UTF-8 characters: a character cut
// by the end of the text waits for the rest of its bytes. Bytes that start
// no character count as whole.
std::size_t whole_utf8_prefix(std::string_view text);

// The length of the UTF-8 character at the start of text that a terminal may
// be given: a whole, shortest-form sequence of a character from U+00A0 on
// (so no C1 control, no surrogate); 0 for anything else, ASCII included.
std::size_t printable_utf8_length(std::string_view text);

}  // namespace tolka
