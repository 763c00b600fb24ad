#include "convert/text_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tolka {
namespace {

std::string as_text(std::span<const std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(LastDir, TakesTheNameBeforeTheClosingBackslash) {
  struct Case {
    std::string_view path;
    std::string_view expected;
  };
  const Case cases[] = {
      {"C:\\FIDO\\ECHO1\\", "ECHO1"},
      {"C:\\ECHO\\", "ECHO"},
      // The last character is never looked at, even when it is not "\".
      {"C:\\FIDO\\ECHO1", "ECHO"},
      {"ECHO\\", ""},
      {"\\", ""},
      {"\\\\", ""},
      {"", ""},
      {"\\A\\", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(last_dir(c.path), c.expected) << c.path;
}

TEST(TextOf, ReadsTheCharactersTheLengthByteClaims) {
  std::array<std::uint8_t, 41> field{};
  for (std::size_t i = 1; i < field.size(); ++i) field[i] = static_cast<std::uint8_t>('a' + i % 26);
  field[0] = 5;
  EXPECT_EQ(text_of(field), "bcdef");
  field[0] = 0;
  EXPECT_EQ(text_of(field), "");
  field[0] = 60;  // more than the field holds: the 40 bytes that exist
  EXPECT_EQ(text_of(field).size(), 40u);
  EXPECT_EQ(text_of(field), as_text(std::span(field).subspan(1)));
}

TEST(AssignField, FillsWithBlanksAndCutsLongText) {
  std::array<std::uint8_t, 21> field{};
  assign_field(field, "C@|CC\x01");
  EXPECT_EQ(as_text(field), std::string("C@|CC\x01") + std::string(15, ' '));

  std::array<std::uint8_t, 4> narrow{};
  assign_field(narrow, "ABCDEFG");
  EXPECT_EQ(as_text(narrow), "ABCD");
}

TEST(CopyField, CopiesThePrefixUnchangedLengthByteIncluded) {
  std::array<std::uint8_t, 6> source{9, 'A', 'B', 'C', 'D', 'E'};
  std::array<std::uint8_t, 4> target{};
  copy_field(source, target);
  EXPECT_EQ(as_text(target), std::string("\x09"
                                         "ABC"));
}

TEST(LengthPrefixed, PutsTheLengthInFront) {
  EXPECT_EQ(length_prefixed("s50").view(), std::string_view("\x03s50"));
  EXPECT_EQ(length_prefixed("").view(), std::string_view("\0", 1));
}

}  // namespace
}  // namespace tolka
