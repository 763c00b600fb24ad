/*
 * Checks the text TextTable renders: columns padded to their widest cell in characters, two blanks
 * between them, and an optional column left out when no row fills it.
 */
#include "show/text_table.h"

#include <gtest/gtest.h>

namespace tolka::show {
namespace {

// "10" makes the first column two wide, so 1 and 7 shift right. An empty last cell leaves no
// blanks at the line's end.
TEST(TextTable, AlignsEachColumnToItsWidestCell) {
  TextTable table({{"#", Align::right}, {"Name"}, {"Note"}});
  table.add_row({"1", "A", "first"});
  table.add_row({"10", "LONGER NAME", ""});
  table.add_row({"7", "", "no name"});
  EXPECT_EQ(table.render(),
            " #  Name         Note\n"
            " 1  A            first\n"
            "10  LONGER NAME\n"
            " 7               no name\n");
}

TEST(TextTable, CountsCharactersNotBytes) {
  // "Ç" and "░" are two and three bytes in UTF-8 but one column on screen.
  TextTable table({{"Name"}, {"X"}});
  // Five bytes but two columns, so two blanks of padding and the gap of two precede the 1.
  table.add_row({"\xC3\x87\xE2\x96\x91", "1"});
  table.add_row({"abc", "2"});
  EXPECT_EQ(table.render(),
            "Name  X\n"
            "\xC3\x87\xE2\x96\x91    1\n"
            "abc   2\n");
  EXPECT_EQ(display_width("\xC3\x87\xE2\x96\x91"), 2u);
}

TEST(TextTable, KeepsTheBlanksOfACellAndDropsOnlyPadding) {
  TextTable table({{"A"}, {"B"}});
  table.add_row({"x", "ends in blanks  "});
  table.add_row({"longer", ""});
  EXPECT_EQ(table.render(),
            "A       B\n"
            "x       ends in blanks  \n"
            "longer\n");
}

TEST(TextTable, LeavesOutAnOptionalColumnNobodyUses) {
  for (const bool used : {false, true}) {
    // The third field marks the column optional; its heading alone does not keep it.
    TextTable table({{"#", Align::right}, {"Problems", Align::left, true}, {"Name"}});
    table.add_row({"1", used ? "bad" : "", "A"});
    EXPECT_EQ(table.render(), used ? "#  Problems  Name\n1  bad       A\n" : "#  Name\n1  A\n");
  }
}

}  // namespace
}  // namespace tolka::show
