#include "show/output/table_layout.h"

#include <gtest/gtest.h>

namespace tolka::show {
namespace {

std::string line_of(const TableLayout& layout, std::initializer_list<std::string_view> cells) {
  std::string out;
  TableLine line(layout, out);
  for (const std::string_view cell : cells) line.cell(cell);
  line.end();
  return out;
}

TEST(TableLayout, EveryLineAlignsToTheFixedWidthsWhateverItsCells) {
  // Widths are fixed before any row: a heading wider than its width widens
  // the column, and rows written one at a time still line up.
  const TableLayout layout({{"#", 2, Align::right}, {"Name", 6}, {"Note"}});
  std::string out;
  layout.append_heading(out);
  EXPECT_EQ(out, " #  Name    Note\n");
  EXPECT_EQ(line_of(layout, {"1", "A", "first"}), " 1  A       first\n");
  EXPECT_EQ(line_of(layout, {"10", "LONGER", ""}), "10  LONGER\n");
  EXPECT_EQ(line_of(layout, {"7", "", "no name"}), " 7          no name\n");
  EXPECT_EQ(line_of(layout, {"", "", ""}), "\n");
}

TEST(TableLayout, CountsCharactersNotBytes) {
  // "Ç" and "░" are two and three bytes in UTF-8 but one column on screen.
  const TableLayout layout({{"Name", 4}, {"X", 1}});
  EXPECT_EQ(line_of(layout, {"\xC3\x87\xE2\x96\x91", "1"}), "\xC3\x87\xE2\x96\x91    1\n");
}

TEST(TableLayout, KeepsTheBlanksOfACellAndDropsOnlyPadding) {
  const TableLayout layout({{"A", 6}, {"B", 3}});
  EXPECT_EQ(line_of(layout, {"x", "ends in blanks  "}), "x       ends in blanks  \n");
  // A cell wider than its column pushes the rest along rather than being cut.
  EXPECT_EQ(line_of(layout, {"too wide", "b"}), "too wide  b\n");
}

TEST(TableLayout, CellsWrittenInPlaceAreAlignedLikeWholeOnes) {
  const TableLayout layout({{"N", 3, Align::right}, {"Text", 5}, {"End"}});
  std::string out = "kept before\n";
  TableLine line(layout, out);
  line.begin_cell() += "42";
  line.end_cell();
  line.begin_cell() += "ab";
  line.end_cell();
  line.cell("z");
  line.end();
  EXPECT_EQ(out, "kept before\n 42  ab     z\n");
}

TEST(TableLayout, AFittedTableCutsItsTextsToTheLineAndMarksThem) {
  // 2 + 2 + 10 + 2 + 10 + 2 = 28 before the last column.
  const std::vector<Column> columns = {{"#", 2, Align::right},
                                       {"Name", 10, Align::left, true},
                                       {"Path", 10, Align::left, true},
                                       {"Note"}};
  struct Case {
    TableFit fit;
    std::string heading, row;
  };
  const Case cases[] = {
      // Room enough: the last column takes what is left, and is cut there.
      {{40, 4, "~"},
       " #  Name        Path        Note\n",
       "12  NAME.THAT~  C:\\PATH\\    a note long~\n"},
      // Too little: the widest columns that may be cut give way, the later
      // of equal ones first, down to their headings.
      {{30, 6, "\xE2\x80\xA6"},
       " #  Name      Path      Note\n",
       "12  NAME.TH\xE2\x80\xA6  C:\\PATH\\  a not\xE2\x80\xA6\n"},
      {{20, 4, "~"}, " #  Name  Path  Note\n", "12  NAM~  C:\\~  a n~\n"},
      // Not fitted: nothing is cut, a wider cell pushes the rest along.
      {{},
       " #  Name        Path        Note\n",
       "12  NAME.THAT.IS.LONG  C:\\PATH\\    a note longer than the rest\n"},
  };
  for (const Case& c : cases) {
    const TableLayout layout(columns, c.fit);
    std::string heading;
    layout.append_heading(heading);
    EXPECT_EQ(heading, c.heading);
    EXPECT_EQ(
        line_of(layout, {"12", "NAME.THAT.IS.LONG", "C:\\PATH\\", "a note longer than the rest"}),
        c.row);
  }
}

}  // namespace
}  // namespace tolka::show
