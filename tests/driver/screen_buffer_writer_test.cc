// The console drawn through calls, on a screen buffer in memory: where the
// output lands, what it leaves alone, and how often the status line is drawn.
#include "driver/screen_buffer_writer.h"

#include <gtest/gtest.h>

#include "driver/console.h"
#include "support/fake_console.h"
#include "support/fake_console_screen.h"

namespace tolka {
namespace {

using Written = std::vector<std::u16string>;

// An 80 x 25 console (or another size) whose window is the whole buffer,
// every row holding a marker, the cursor where the case puts it.
struct Screen {
  // The window is given by its first and last column and row, both included, hence the - 1.
  explicit Screen(int columns = 80, int rows = 25, CellPosition cursor = {0, 10})
      : screen(columns, rows, {0, 0, columns - 1, rows - 1}) {
    screen.fill_rows_with_markers();
    screen.at = cursor;
  }
  // Only moves the clock. Nothing is drawn by this alone; a later console call has to notice the
  // time.
  void later(std::chrono::microseconds step) { host.clock += step; }

  // The order of these four matters: members are built as declared, the writer refers to the
  // screen and the host, and the console refers to the writer.
  testing::FakeConsole host;
  testing::FakeConsoleScreen screen;
  ScreenBufferWriter writer{screen, host};
  Console console{writer, host};
};

TEST(ScreenBuffer, SetUpAtTheFirstOutput) {
  Screen s;
  // A flush with nothing written must leave the user's console as it was: cursor visible, no text,
  // no scrolling. Only the first text hides the cursor and sets the colours.
  s.writer.flush();
  EXPECT_TRUE(s.screen.cursor_visible);
  EXPECT_TRUE(s.screen.written.empty());
  EXPECT_EQ(s.screen.moves, 0);
  s.console.print_text("TOLKA");
  EXPECT_FALSE(s.screen.cursor_visible);
  EXPECT_EQ(s.screen.cell({0, 10}).colours, light_grey_on_black);
  EXPECT_EQ(s.screen.colours, light_grey_on_black);
}

TEST(ScreenBuffer, OutputStartsAtTheCursorAndNeverTouchesTheBottomRow) {
  struct Case {
    CellPosition cursor;
    int first_row;          // where "TOLKA" lands
    const char16_t* row_0;  // what the top row shows then
  };
  // From column 7 the text takes columns 7 to 11 and the cursor ends on 12. From row 24 the rows
  // move up by one, so "marker 1" is then on top and the text lands on row 23.
  const Case cases[] = {
      {{0, 10}, 10, u"marker 0"},
      {{7, 10}, 10, u"marker 0"},
      // Started on the bottom row: the rows above it move up once.
      {{0, 24}, 23, u"marker 1"},
  };
  for (const Case& c : cases) {
    Screen s(80, 25, c.cursor);
    s.console.print_text("TOLKA");
    s.console.flush();
    // The rest of the starting row (the command typed there) stays.
    const std::u16string row = s.screen.row(c.first_row);
    EXPECT_EQ(row.substr(static_cast<std::size_t>(c.cursor.column), 5), u"TOLKA") << c.cursor.row;
    EXPECT_EQ(s.screen.row(0), c.row_0);
    EXPECT_EQ(s.screen.row(24), u"marker 24");
    EXPECT_EQ(s.screen.at.row, c.first_row);
    EXPECT_EQ(s.screen.at.column, c.cursor.column + 5);
  }
}

TEST(ScreenBuffer, LineEndsScrollEveryRowButTheBottomOne) {
  Screen s;
  // 13 line ends take the cursor from row 10 to row 23, the last one that output may use. Each of
  // the other 27 scrolls.
  for (int line = 1; line <= 40; ++line) s.console.print_line("line " + number_text(line));
  s.console.flush();
  // 14 line ends reach row 24 from row 10; the rest scroll rows 0 to 23.
  EXPECT_EQ(s.screen.scrolls, 40 - 13);
  EXPECT_EQ(s.screen.row(0), u"line 18");
  EXPECT_EQ(s.screen.row(22), u"line 40");
  EXPECT_EQ(s.screen.row(23), u"");  // the row the cursor stands on
  EXPECT_EQ(s.screen.row(24), u"marker 24");
}

TEST(ScreenBuffer, TheWindowOfATallerBufferIsTheScreen) {
  testing::FakeConsole host;
  // The window covers rows 100 to 124 of 300. Scrolling has to stay inside it: rows 99 and 125
  // just outside keep their markers, as does the window's own bottom row.
  testing::FakeConsoleScreen screen(80, 300, {0, 100, 79, 124});
  screen.fill_rows_with_markers();
  screen.at = {0, 124};
  ScreenBufferWriter writer(screen, host);
  Console console(writer, host);
  for (int line = 1; line <= 30; ++line) console.print_line("line " + number_text(line));
  console.flush();
  EXPECT_EQ(screen.row(99), u"marker 99");
  EXPECT_EQ(screen.row(100), u"line 8");
  EXPECT_EQ(screen.row(122), u"line 30");
  EXPECT_EQ(screen.row(123), u"");
  EXPECT_EQ(screen.row(124), u"marker 124");
  EXPECT_EQ(screen.row(125), u"marker 125");
  EXPECT_EQ(screen.at.row, 123);
}

TEST(ScreenBuffer, ASingleRowWindowIsWrittenInPlace) {
  // With one row there is none to spare at the bottom and none to scroll into, so the line end has
  // no effect on the row and the progress line replaces TOLKA.
  Screen s(80, 1, {0, 0});
  s.console.print_line("TOLKA");
  s.console.show_progress(1, 2, "A");
  s.console.flush();
  EXPECT_EQ(s.screen.row(0), u"Area 1 of 2, A");
}

TEST(ScreenBuffer, ProgressLineIsRewrittenInPlace) {
  Screen s;
  s.console.print_line("TOLKA");
  s.console.show_progress(5, 12, "A.RATHER.LONG.NAME");
  // The console counts columns from 1: 14 characters up to the name and 18 in it put the next one
  // at 33. The screen's own column, checked below, counts from 0.
  EXPECT_EQ(s.console.column(), 33);
  s.later(ScreenBufferWriter::redraw_interval);
  s.console.show_progress(7, 12, "ECHO");
  s.console.flush();
  EXPECT_EQ(s.screen.row(10), u"TOLKAr 10");
  EXPECT_EQ(s.screen.row(11), u"Area 7 of 12, ECHO");
  EXPECT_EQ(s.screen.row(12), u"marker 12");
  EXPECT_EQ(s.screen.at.row, 11);
  EXPECT_EQ(s.screen.at.column, 18);
}

// Each write to the screen, its trailing blanks dropped.
Written drawn(const testing::FakeConsoleScreen& screen) {
  Written texts;
  for (std::u16string text : screen.written) {
    // For a text of blanks only, the search returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(u' ') + 1);
    texts.push_back(text);
  }
  return texts;
}

TEST(ScreenBuffer, RedrawsAreSpacedButTheLastLineIsShown) {
  Screen s;
  s.console.show_progress(1, 4, "A");
  // Too little time for another drawing, and the clock then stands still. B is therefore replaced
  // by C without being seen, and the report draws C before its own text.
  s.later(ScreenBufferWriter::redraw_interval / 3);
  s.console.show_progress(2, 4, "B");
  s.console.poll_key();
  s.console.show_progress(3, 4, "C");
  EXPECT_EQ(drawn(s.screen), Written{u"Area 1 of 4, A"});
  s.writer.report("\r\nPath not found");
  EXPECT_EQ(drawn(s.screen), (Written{u"Area 1 of 4, A", u"Area 3 of 4, C", u"Path not found"}));
  EXPECT_EQ(s.screen.row(10), u"Area 3 of 4, C");
}

TEST(ScreenBuffer, ARowThatStaysCoversAProgressLineNotYetDrawn) {
  Screen s;
  s.console.show_progress(1, 4, "A");
  s.console.show_progress(2, 4, "B");
  s.console.clear_status();
  s.console.print_line("Done!");
  s.console.flush();
  // B is missing: clearing the status drops the waiting line instead of drawing it first.
  EXPECT_EQ(drawn(s.screen), (Written{u"Area 1 of 4, A", u"Done!"}));
  EXPECT_EQ(s.screen.row(10), u"Done!");
  EXPECT_EQ(s.screen.at, (CellPosition{0, 11}));
}

TEST(ScreenBuffer, PendingLineIsDrawnOnceItsTimeHasCome) {
  Screen s;
  s.console.show_progress(1, 3, "A");
  // One microsecond short of the interval the poll draws nothing; at exactly the interval it does.
  // The time alone is not enough, since it is the poll that draws the waiting line.
  s.later(ScreenBufferWriter::redraw_interval - std::chrono::microseconds(1));
  s.console.show_progress(2, 3, "B");
  s.console.poll_key();
  EXPECT_EQ(s.screen.row(10), u"Area 1 of 3, A");
  s.later(std::chrono::microseconds(1));
  s.console.poll_key();
  EXPECT_EQ(s.screen.row(10), u"Area 2 of 3, B");
}

TEST(ScreenBuffer, EverySkippedAreaStaysWithAnEmptyLineAndTheNextLineIsDrawnAtOnce) {
  Screen s;
  s.console.show_progress(1, 5, "A");
  s.console.show_progress(2, 5, "B");  // too soon to be drawn on its own
  s.console.show_skipped(3, "NET.MAIL");
  EXPECT_EQ(s.console.column(), 1);
  s.console.show_progress(4, 5, "D");
  s.console.show_progress(5, 5, "E");  // spaced out again
  // The flush does not draw the waiting line for area 5, so row 12 still shows area 4.
  s.console.flush();
  EXPECT_EQ(s.screen.row(10), u"Ignoring passthru area 3, NET.MAIL");
  EXPECT_EQ(s.screen.row(11), u"");  // its marker blanked too
  EXPECT_EQ(s.screen.row(12), u"Area 4 of 5, D");
  EXPECT_EQ(s.screen.row(13), u"marker 13");
}

TEST(ScreenBuffer, StatusLineIsCutToTheWindowSkippedLinesWrap) {
  struct Case {
    int columns;
    std::string name;
    std::u16string row;
  };
  // At 60 columns 35 characters of the name fit behind these 25; at 20 the cut falls inside the
  // second number.
  const std::string start = "Area 1234567 of 1234567, ";  // 25 characters
  const std::string name40(40, 'N');
  const Case cases[] = {
      {80, name40, u"Area 1234567 of 1234567, " + std::u16string(40, u'N')},
      {60, name40, u"Area 1234567 of 1234567, " + std::u16string(35, u'N')},
      {20, name40, u"Area 1234567 of 1234"},
      // characters, not bytes, are counted
      {
          30,
          "\x80\x81\x82\x83\x84\x85\x86\x87",
          u"Area 1234567 of 1234567, \u00C7\u00FC\u00E9\u00E2\u00E4",
      },
      {1, name40, u"A"},
  };
  for (const Case& c : cases) {
    Screen s(c.columns, 25);
    s.console.show_progress(1234567, 1234567, c.name);
    s.console.flush();
    EXPECT_EQ(s.screen.row(10), c.row) << c.columns;
    // A progress line never reaches the next row.
    EXPECT_EQ(s.screen.row(11), std::u16string(u"marker 11").substr(0, c.columns)) << c.columns;
    EXPECT_FALSE(s.screen.control_written) << c.columns;
  }
  Screen narrow(30, 25);
  // Unlike a progress line, this one stays and is not cut: 26 characters and "NET." fill the 30
  // columns, and "MAIL" goes on in the next row.
  narrow.console.show_skipped(3, "NET.MAIL");
  narrow.console.flush();
  EXPECT_EQ(narrow.screen.row(10), u"Ignoring passthru area 3, NET.");
  EXPECT_EQ(narrow.screen.row(11), u"MAIL");
  EXPECT_EQ(narrow.screen.row(12), u"");
  EXPECT_EQ(narrow.screen.row(13), u"");  // where the next status line goes
  EXPECT_EQ(narrow.screen.row(14), u"marker 14");
}

TEST(ScreenBuffer, DataFileTextsCannotControlTheConsole) {
  Screen s;
  // The length keeps the zero byte and the X behind it, which would be lost with the plain
  // literal.
  s.console.show_progress(1, 2, std::string("\x1b[2J\x07\x08\t\r\n\0X", 11));
  s.console.flush();
  EXPECT_EQ(s.screen.row(10), u"Area 1 of 2, \u2190[2J\u2022\u25D8\u25CB\u266A\u25D9 X");
  EXPECT_FALSE(s.screen.control_written);
}

TEST(ScreenBuffer, ReportShowsTheLatestProgressAndLeavesTheCursorAfterThePrompt) {
  Screen s;
  s.console.show_progress(1, 3, "A");
  s.console.show_progress(2, 3, "B");
  s.writer.report("\r\nPath not found in module TOLKA    at address 1A2B:04E2\r\n");
  // The first report leaves the cursor at the start of row 12, and the line end that opens this
  // one leaves that row empty, so the prompt stands on row 13.
  s.writer.report("\r\nHit any key to return to system");
  s.writer.flush();
  EXPECT_EQ(s.screen.row(10), u"Area 2 of 3, B");
  EXPECT_EQ(s.screen.row(11), u"Path not found in module TOLKA    at address 1A2B:04E2");
  EXPECT_EQ(s.screen.row(12), u"");
  EXPECT_EQ(s.screen.row(13), u"Hit any key to return to system");
  EXPECT_EQ(s.screen.at.row, 13);
  EXPECT_EQ(s.screen.at.column, 31);
  EXPECT_FALSE(s.screen.control_written);
}

TEST(ScreenBuffer, AFullRowWrapsOnlyWithTheNextCharacter) {
  Screen s;
  s.console.print_text(std::string(80, 'x'));
  s.console.flush();
  EXPECT_EQ(s.screen.row(11), u"marker 11");
  // The cursor waits on the last column instead of moving to row 11. Wrapping at once would blank
  // or scroll a row that may never be needed.
  EXPECT_EQ(s.screen.at, (CellPosition{79, 10}));
  s.writer.text("y", TextSource::program);
  s.writer.flush();
  EXPECT_EQ(s.screen.row(10), std::u16string(80, u'x'));
  EXPECT_EQ(s.screen.row(11), u"y");
}

}  // namespace
}  // namespace tolka
