// The DOS character set (code page 437): the character each byte shows as
// on a DOS screen, including the glyphs of the control bytes. Used to show
// texts from the data files on a terminal without passing control bytes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolka {

// The Unicode code point of the DOS character for byte.
char32_t cp437_character(std::uint8_t byte);

// The byte a typed character stands for: ASCII (control characters
// included) as itself, any other character as the byte that shows it;
// nothing for a character outside the DOS character set.
std::optional<std::uint8_t> cp437_byte(char32_t character);

// The text as a terminal may show it: every byte as its DOS character, in
// UTF-8 when utf8 is true; otherwise printable ASCII as is and everything
// else as "?". No control byte survives either way.
std::string cp437_display_text(std::string_view bytes, bool utf8);

// The same, appended to out, so a caller can reuse one buffer.
void append_cp437_display_text(std::string& out, std::string_view bytes, bool utf8);

}  // namespace tolka
