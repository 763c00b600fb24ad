#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace tolka {
namespace {

std::string printed(std::string_view text) { return ::testing::PrintToString(std::string(text)); }

TEST(Utf8, EncodesEachLengthAtItsBounds) {
  struct Case {
    char32_t code_point;
    std::string_view utf8;
  };
  const Case cases[] = {
      {0x00, std::string_view("\0", 1)},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xC7, "\xC3\x87"},  // the DOS character of byte 0x80
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2591, "\xE2\x96\x91"},  // a shade block
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_utf8(out, c.code_point);
    EXPECT_EQ(out, c.utf8) << "U+" << std::hex << std::uint32_t{c.code_point};
  }
}

// Every character is one column on a fixed-width screen: counting and
// cutting go by the bytes that start a character.
TEST(Utf8, CountsAndCutsByCharacterNotByte) {
  struct Case {
    std::string_view text;
    std::size_t characters;
    std::size_t keep;
    std::string_view first;
  };
  const Case cases[] = {
      {"", 0, 3, ""},
      {"abc", 3, 5, "abc"},
      {"abc", 3, 2, "ab"},
      {"a\u2190b", 3, 2, "a\u2190"},
      {"\u2190\u2190", 2, 0, ""},
      {"\xC3\x87\xE2\x96\x91", 2, 1, "\xC3\x87"},
      {"\U0001F600x", 2, 1, "\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_character_count(c.text), c.characters) << printed(c.text);
    EXPECT_EQ(utf8_first_characters(c.text, c.keep), c.first) << printed(c.text) << " " << c.keep;
  }
}

TEST(Utf8, ACharacterCutByTheEndWaitsForItsOtherBytes) {
  struct Case {
    std::string_view text;
    std::size_t whole;
  };
  const Case cases[] = {
      {"", 0},
      {"Area 1 of 2", 11},
      {"\xE2\x95\x94", 3},  // a whole box-drawing character
      {"ab\xE2\x95", 2},    // the same, its last byte still to come
      {"ab\xE2", 2},
      {"\xC3\xA9\xF0\x9F\x98", 2},
      {"\xF0\x9F\x98\x80", 4},
      // Bytes that start no character are passed on; the conversion shows them
      // as replacement characters.
      {"\x80\x80", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_utf8_prefix(c.text), c.whole) << printed(c.text);
  }
}

// Only a whole, shortest-form character from U+00A0 on may reach a terminal:
// the rest (C1 controls among them) could act on it or be read as another
// character.
TEST(Utf8, PrintableCharacterAtTheStart) {
  struct Case {
    std::string_view text;
    std::size_t length;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 0},                 // ASCII is the caller's to judge
      {"\xC2\xA0rest", 2},      // U+00A0, the first one allowed
      {"\xC2\x9B", 0},          // U+009B, the C1 control sequence introducer
      {"\xC3\xA9", 2},          // é
      {"\xC3", 0},              // cut by the end of the text
      {"\xC3x", 0},             // a lead byte without its continuation
      {"\xC0\xAF", 0},          // "/" in two bytes: not the shortest form
      {"\xE0\x80\xAF", 0},      // the same in three bytes
      {"\xE2\x96\x91", 3},      // a shade block
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF0\x9F\x98\x80", 4},  // an emoji
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 0},  // a lead byte no character uses
      {"\x80", 0},              // a continuation byte on its own
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable_utf8_length(c.text), c.length) << printed(c.text);
  }
}

}  // namespace
}  // namespace tolka
