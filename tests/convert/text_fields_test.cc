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

// The scan as the format's documentation gives it: from the next-to-last
// character back to the first, counting, until a "\" is met.
std::string_view last_dir_by_counting_scan(std::string_view path) {
  // k also counts the backslash that ends the scan, hence k - 1 below: for "C:\ECHO\" the scan
  // stops at i = 3 with k = 5 and returns 4 characters from index 3.
  std::size_t k = 0;
  // The size test keeps an empty path from wrapping size() - 1 round to a huge index.
  for (std::size_t i = path.size() > 0 ? path.size() - 1 : 0; i >= 1; --i) {
    ++k;
    if (path[i - 1] == '\\') return path.substr(i, k - 1);
  }
  return {};
}

TEST(LastDir, AgreesWithTheCountingScanOnEveryShortPath) {
  constexpr char alphabet[] = {'\\', 'A', 'B'};
  std::string path;
  for (std::size_t length = 0; length <= 7; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= std::size(alphabet);
    for (std::size_t n = 0; n < combinations; ++n) {
      path.clear();
      // The base-3 digits of n pick the letters, lowest first: length 2 and n = 5 give digits 2
      // and 1, "BA".
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= std::size(alphabet)) {
        path += alphabet[rest % std::size(alphabet)];
      }
      EXPECT_EQ(last_dir(path), last_dir_by_counting_scan(path)) << path;
    }
  }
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
  // The literal is split because A, B and C are hex digits and would be read as part of the \x09
  // escape.
  EXPECT_EQ(as_text(target), std::string("\x09"
                                         "ABC"));
}

// Storing a text length-prefixed in one step gives the bytes that building
// the prefixed text and assigning it give, in fields too narrow for it too;
// bytes outside the field stay.
TEST(AssignLengthPrefixed, StoresWhatTheTwoStepsStore) {
  const std::string texts[] = {
      "", "s50", "ECHO1", "EIGHTCHR", std::string(40, 'n'), std::string(300, 'x')};
  for (std::size_t width : {1u, 2u, 4u, 9u, 21u, 41u, 255u, 256u, 300u}) {
    for (const std::string& text : texts) {
      std::string two_steps(width + 2, '\xEE');
      std::string one_step = two_steps;
      const auto field = [&](std::string& bytes) {
        return std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + 1, width);
      };
      assign_field(field(two_steps), length_prefixed(text).view());
      assign_length_prefixed(field(one_step), text);
      EXPECT_EQ(one_step, two_steps) << "width " << width << ", text of " << text.size();
    }
  }
  std::span<std::uint8_t> none;
  assign_length_prefixed(none, "s50");  // nothing to store into, nothing touched
}

TEST(LengthPrefixed, PutsTheLengthInFront) {
  EXPECT_EQ(length_prefixed("s50").view(), std::string_view("\x03s50"));
  // The explicit length 1 keeps the NUL, at which a plain literal would end.
  EXPECT_EQ(length_prefixed("").view(), std::string_view("\0", 1));
}

}  // namespace
}  // namespace tolka
