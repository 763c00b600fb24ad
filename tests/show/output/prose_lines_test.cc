/*
 * Checks the wrapping of prose at blanks: a table of texts and widths goes through append_prose,
 * and the lines that come out are compared whole.
 */
#include "show/output/prose_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace tolka::show {
namespace {

TEST(ProseLines, BreakAtTheLastBlankThatKeepsALineWithinTheWidth) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
    std::string lines;
  };
  const std::string long_word(14, 'w');
  const Case cases[] = {
      {"fits", "one two three\n", 13, "one two three\n"},
      {"one column too many", "one two three\n", 12, "one two\nthree\n"},
      {"a blank at the edge", "abcd efgh\n", 4, "abcd\nefgh\n"},
      {"many lines", "aa bb cc dd ee\n", 5, "aa bb\ncc dd\nee\n"},
      {"line ends kept, each line on its own", "aa bb\ncc dd ee\n", 5, "aa bb\ncc dd\nee\n"},
      {"a word wider than the line stands alone", "a " + long_word + " b\n", 10,
       "a\n" + long_word + "\nb\n"},
      {"a character a column, not a byte", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4 x\n", 6,
       "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4 x\n"},
      {"no line end at the end", "aa bb cc", 5, "aa bb\ncc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Text already in the string must stay and does not use up width: "one two three" still fits
    // its 13 columns, though with "before: " the line has 21.
    std::string out = "before: ";
    append_prose(out, c.text, c.width);
    EXPECT_EQ(out, "before: " + c.lines);
  }
}

}  // namespace
}  // namespace tolka::show
