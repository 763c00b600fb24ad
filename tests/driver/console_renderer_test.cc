// The console drawn through calls, on a screen buffer in memory: where the
// output lands, what it leaves alone, how often it is sent, where the lines
// that leave the window go, and a buffer resized during the run.
#include "driver/console_renderer.h"

#include <gtest/gtest.h>

#include <functional>

#include "driver/console.h"
#include "support/fake_console.h"
#include "support/fake_console_screen.h"

namespace tolka {
namespace {

using Rows = std::vector<std::u16string>;
using Written = std::vector<Rows>;

// An 80 x 25 console (or another size) whose window is the whole buffer,
// every row holding a marker, the cursor where the case puts it.
std::u16string to_u16(int n) {
  const std::string digits = number_text(n);
  return {digits.begin(), digits.end()};
}

struct Screen {
  explicit Screen(int columns = 80, int rows = 25, CellPosition cursor = {0, 10})
      : screen(columns, rows, {0, 0, columns - 1, rows - 1}) {
    screen.fill_rows_with_markers();
    screen.at = cursor;
  }
  void later(std::chrono::microseconds step) { host.clock += step; }

  testing::FakeConsole host;
  testing::FakeConsoleScreen screen;
  ConsoleRenderer renderer{screen};
  Console console{host, host, host, &renderer};
};

// The cursor is hidden with the first output drawn; everything is written in the
// colours the console had (a window of "color 1F" stays white on blue).
TEST(ScreenBuffer, SetUpAtTheFirstOutputInTheConsolesColours) {
  Screen s;
  s.screen.colours = 0x1F;
  s.console.flush();
  EXPECT_TRUE(s.screen.cursor_visible);
  EXPECT_TRUE(s.screen.written.empty());
  EXPECT_EQ(s.screen.moves, 0);
  s.console.print_text("TOLKA");
  s.console.flush();  // the frame that draws it
  EXPECT_FALSE(s.screen.cursor_visible);
  for (int n = 1; n <= 30; ++n) s.console.show_skipped(n, "AREA");
  s.console.show_progress(31, 31, "LAST");
  s.console.flush();
  EXPECT_EQ(s.screen.colours, 0x1F);
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(s.screen.cell({column, row}).colours, 0x1F) << row << "," << column;
    }
  }
}

TEST(ScreenBuffer, OutputStartsAtTheCursorAndNeverTouchesTheBottomRow) {
  struct Case {
    CellPosition cursor;
    int first_row;          // where "TOLKA" lands
    const char16_t* row_0;  // what the top row shows then
  };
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
  for (int line = 1; line <= 40; ++line) s.console.print_line("line " + number_text(line));
  s.console.flush();
  // 14 line ends reach row 24 from row 10; the other 27 rows leave at once,
  // the buffer having no room below the window: fed out at its last row.
  EXPECT_EQ(s.screen.lines_fed, 27);
  EXPECT_FALSE(s.screen.bad_feed);
  EXPECT_EQ(s.screen.scrolls, 0);
  EXPECT_EQ(s.screen.window_moves, 0);
  EXPECT_EQ(s.screen.row(0), u"line 18");
  EXPECT_EQ(s.screen.row(22), u"line 40");
  EXPECT_EQ(s.screen.row(23), u"");  // the row the cursor stands on
  EXPECT_EQ(s.screen.row(24), u"marker 24");
}

TEST(ScreenBuffer, TheWindowOfATallerBufferMovesDownWithTheKeptRow) {
  testing::FakeConsole host;
  testing::FakeConsoleScreen screen(80, 300, {0, 100, 79, 124});
  screen.fill_rows_with_markers();
  screen.at = {0, 124};
  ConsoleRenderer renderer(screen);
  Console console(host, host, host, &renderer);
  for (int line = 1; line <= 30; ++line) console.print_line("line " + number_text(line));
  console.flush();
  // Started on the bottom row, then 30 line ends: 31 rows left the window.
  EXPECT_EQ(screen.area.top, 131);
  EXPECT_EQ(screen.area.bottom, 155);
  for (int row = 99; row < 124; ++row) EXPECT_EQ(screen.row(row), u"marker " + to_u16(row));
  EXPECT_EQ(screen.row(124), u"line 1");
  EXPECT_EQ(screen.row(153), u"line 30");
  EXPECT_EQ(screen.row(154), u"");
  EXPECT_EQ(screen.row(155), u"marker 124");
  EXPECT_EQ(screen.row(156), u"marker 156");
  EXPECT_EQ(screen.at.row, 154);
  EXPECT_EQ(screen.scrolls, 0);
}

TEST(ScreenBuffer, ASingleRowWindowIsWrittenInPlace) {
  Screen s(80, 1, {0, 0});
  s.console.print_line("TOLKA");
  s.console.show_progress(1, 2, "A");
  s.console.flush();
  EXPECT_EQ(s.screen.row(0), u"Area 1 of 2, A");
}

TEST(ScreenBuffer, AFrameIsSentAtTheFirstPollAfterItsTimeAndShowsTheLatestLine) {
  Screen s;
  s.console.show_progress(1, 4, "A");
  s.later(OutputPacing::frame / 3);
  s.console.show_progress(2, 4, "B");
  s.console.poll_key();
  s.console.show_progress(3, 4, "C");
  EXPECT_EQ(s.screen.written, Written{});
  s.later(OutputPacing::frame);
  s.console.poll_key();
  EXPECT_EQ(s.screen.written, (Written{{u"Area 3 of 4, C"}}));
  // Whatever else is shown, the latest progress line goes first.
  s.console.show_progress(4, 4, "D");
  s.console.report("\r\nPath not found");
  s.console.flush();
  EXPECT_EQ(s.screen.written,
            (Written{{u"Area 3 of 4, C"}, {u"Area 4 of 4, D", u"Path not found"}}));
  EXPECT_EQ(s.screen.row(10), u"Area 4 of 4, D");
}

TEST(ScreenBuffer, PendingLineIsDrawnOnceItsTimeHasCome) {
  Screen s;
  s.console.show_progress(1, 3, "A");
  s.later(OutputPacing::frame - std::chrono::microseconds(1));
  s.console.show_progress(2, 3, "B");
  s.console.poll_key();
  EXPECT_EQ(s.screen.row(10), u"marker 10");
  s.later(std::chrono::microseconds(1));
  s.console.poll_key();
  EXPECT_EQ(s.screen.row(10), u"Area 2 of 3, B");
}

TEST(ScreenBuffer, EverySkippedAreaStaysWithAnEmptyLineAndTheLatestLineBelowIt) {
  Screen s;
  s.console.show_progress(1, 5, "A");
  s.console.show_progress(2, 5, "B");
  s.console.show_skipped(3, "NET.MAIL");
  s.console.show_progress(4, 5, "D");
  s.console.show_progress(5, 5, "E");
  s.console.flush();
  EXPECT_EQ(s.screen.row(10), u"Ignoring passthru area 3, NET.MAIL");
  EXPECT_EQ(s.screen.row(11), u"");  // its marker blanked too
  EXPECT_EQ(s.screen.row(12), u"Area 5 of 5, E");
  EXPECT_EQ(s.screen.row(13), u"marker 13");
}

TEST(ScreenBuffer, StatusLineIsCutToTheWindowSkippedLinesWrap) {
  struct Case {
    int columns;
    std::string name;
    std::u16string row;
  };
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
  narrow.console.show_skipped(3, "NET.MAIL");
  narrow.console.flush();
  EXPECT_EQ(narrow.screen.row(10), u"Ignoring passthru area 3, NET.");
  EXPECT_EQ(narrow.screen.row(11), u"MAIL");
  EXPECT_EQ(narrow.screen.row(12), u"");
  EXPECT_EQ(narrow.screen.row(13), u"");  // where the next status line goes
  EXPECT_EQ(narrow.screen.row(14), u"marker 14");
}

TEST(ScreenBuffer, ReportShowsTheLatestProgressAndLeavesTheCursorAfterThePrompt) {
  Screen s;
  s.console.show_progress(1, 3, "A");
  s.console.show_progress(2, 3, "B");
  s.console.report("\r\nPath not found in module TOLKA    at address 1A2B:04E2\r\n");
  s.console.report("\r\nHit any key to return to system");
  s.console.flush();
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
  EXPECT_EQ(s.screen.at, (CellPosition{79, 10}));
  s.console.print_text("y");
  s.console.flush();
  EXPECT_EQ(s.screen.row(10), std::u16string(80, u'x'));
  EXPECT_EQ(s.screen.row(11), u"y");
}

// The screen as a run leaves it: every area polled for, then shown as a
// progress line or, every skip_every-th one, as a skipped area; "Done!".
// between(area) runs before each area's poll.
void run_areas(Console& console, testing::FakeConsole& host, int areas, int skip_every,
               std::chrono::microseconds per_area,
               const std::function<void(int)>& between = nullptr) {
  console.print_line("TOLKA");
  for (int n = 1; n <= areas; ++n) {
    if (between) between(n);
    host.clock += per_area;
    console.poll_key();
    const std::string name = "AREA." + number_text(n);
    if (skip_every > 0 && n % skip_every == 0) {
      console.show_skipped(n, name);
    } else {
      console.show_progress(n, areas, name);
    }
  }
  console.clear_status();
  console.print_line("Done!");
  console.flush();
}

TEST(ScreenBuffer, LinesThatLeaveTheWindowStayInTheScrollback) {
  struct Case {
    const char* what;
    int buffer_rows;
    int window_top;
    int window_top_after;
    int first_marker_after;  // what row 0 holds then
  };
  // From the bottom row of the window: 1 row leaves at the start, 2 for each
  // of the 14 skipped areas, 1 for "Done!" and 1 for "TOLKA": 31.
  const Case cases[] = {
      {"room below the window", 9001, 0, 31, 0},
      {"no room below the window", 9001, 8976, 8976, 31},
      {"room for some rows", 40, 0, 15, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeConsole host;
    const int bottom = c.window_top + 24;
    testing::FakeConsoleScreen screen(80, c.buffer_rows, {0, c.window_top, 79, bottom});
    screen.fill_rows_with_markers();
    screen.at = {0, bottom};
    ConsoleRenderer renderer(screen);
    Console console(host, host, host, &renderer);
    run_areas(console, host, 100, 7, OutputPacing::frame / 5);
    const int shift = c.window_top_after - c.window_top;  // how far the window moved down
    EXPECT_EQ(screen.area.top, c.window_top_after);
    EXPECT_EQ(screen.row(0), u"marker " + to_u16(c.first_marker_after));
    // The rows shown before the run, in order, the first row of the run below.
    const int moved_up = c.first_marker_after;
    for (int row = std::max(c.window_top, moved_up); row < bottom; ++row) {
      EXPECT_EQ(screen.row(row - moved_up), u"marker " + to_u16(row));
    }
    EXPECT_EQ(screen.row(bottom - moved_up), u"TOLKA");
    // Every skipped area in order, each with its empty line.
    int at = bottom - moved_up + 1;
    for (int n = 7; n <= 98; n += 7) {
      EXPECT_EQ(screen.row(at), u"Ignoring passthru area " + to_u16(n) + u", AREA." + to_u16(n));
      EXPECT_EQ(screen.row(at + 1), u"");
      at += 2;
    }
    EXPECT_EQ(screen.row(at), u"Done!");
    EXPECT_EQ(screen.at.row, at + 1);
    EXPECT_EQ(screen.row(bottom + shift), u"marker " + to_u16(bottom)) << "the kept row";
    EXPECT_FALSE(screen.bad_window);
    EXPECT_FALSE(screen.cursor_left_window);
  }
}

TEST(ScreenBuffer, FewBlocksAndOneCursorMoveAFrameAndTheSameScreenAtAnyRate) {
  struct Case {
    int skip_every;
    std::chrono::microseconds per_area;
  };
  const Case cases[] = {{7, std::chrono::microseconds(100)}, {0, std::chrono::microseconds(100)}};
  for (const Case& c : cases) {
    // The same run drawn with a frame for every area, as a yardstick.
    Screen each_area;
    run_areas(each_area.console, each_area.host, 2000, c.skip_every, OutputPacing::frame);
    Screen paced;
    run_areas(paced.console, paced.host, 2000, c.skip_every, c.per_area);
    const int frames = static_cast<int>(2000 * c.per_area / OutputPacing::frame);
    // One block a frame, and where rows are fed out one more for each window
    // of them and one for the window after.
    const auto blocks = static_cast<std::size_t>(2 * (frames + 2) + paced.screen.lines_fed / 24);
    EXPECT_LE(paced.screen.written.size(), blocks) << c.skip_every;
    EXPECT_LE(paced.screen.moves, frames + 2) << c.skip_every;
    EXPECT_LE(paced.screen.scrolls, frames + 2) << c.skip_every;
    EXPECT_GT(each_area.screen.written.size(), 2000u);
    EXPECT_EQ(paced.screen.cells, each_area.screen.cells) << c.skip_every;
    EXPECT_EQ(paced.screen.at, each_area.screen.at) << c.skip_every;
  }
}

// A buffer no taller than its window, as a pseudo console has: every row
// that leaves is shown in the window and then fed out at the buffer's last
// row, in order, so a terminal that draws the pseudo console keeps it in its
// own scrollback; the kept bottom row never leaves.
TEST(ScreenBuffer, RowsLeavingABufferWithoutScrollbackAreFedOutInOrder) {
  for (const auto per_area : {OutputPacing::frame, OutputPacing::frame / 50}) {
    Screen s(80, 25, {0, 24});
    run_areas(s.console, s.host, 400, 7, per_area);
    std::vector<std::u16string> rows = s.screen.fed_out;
    for (int row = 0; row < 24; ++row) rows.push_back(s.screen.row(row));
    EXPECT_EQ(s.screen.row(24), u"marker 24");
    EXPECT_FALSE(s.screen.bad_feed);
    EXPECT_EQ(s.screen.scrolls, 0);
    std::size_t at = 0;
    for (int row = 0; row < 24; ++row, ++at) ASSERT_EQ(rows.at(at), u"marker " + to_u16(row));
    EXPECT_EQ(rows.at(at++), u"TOLKA");
    for (int n = 7; n <= 399; n += 7) {
      ASSERT_EQ(rows.at(at), u"Ignoring passthru area " + to_u16(n) + u", AREA." + to_u16(n));
      ASSERT_EQ(rows.at(at + 1), u"");
      at += 2;
    }
    EXPECT_EQ(rows.at(at), u"Done!");
    for (const std::u16string& row : s.screen.fed_out) EXPECT_NE(row, u"marker 24");
  }
}

// A terminal draws the console whenever it likes, so the window's bottom row
// holds the kept row after every call of a frame, not only at its end:
// while rows are fed out, while the window moves down, while the buffer
// scrolls.
TEST(ScreenBuffer, TheKeptRowIsOnTheBottomRowAfterEveryCall) {
  struct Case {
    const char* what;
    int columns;
    int buffer_rows;
    CellArea window;
  };
  const Case cases[] = {
      {"a buffer no taller than its window", 80, 25, {0, 0, 79, 24}},
      {"room below the window", 80, 9001, {0, 0, 79, 24}},
      {"room for some rows, then the buffer scrolls", 80, 40, {0, 0, 79, 24}},
      {"no room below the window", 80, 9001, {0, 8976, 79, 9000}},
      {"a window narrower than its buffer", 120, 25, {0, 0, 59, 24}},
  };
  for (const Case& c : cases) {
    for (const auto per_area : {OutputPacing::frame, OutputPacing::frame / 20}) {
      SCOPED_TRACE(c.what);
      testing::FakeConsole host;
      testing::FakeConsoleScreen screen(c.columns, c.buffer_rows, c.window);
      screen.fill_rows_with_markers();
      screen.at = {0, c.window.bottom};
      const std::u16string kept = u"marker " + to_u16(c.window.bottom);
      int calls = 0;
      std::vector<std::u16string> shown_instead;
      screen.after_each_call = [&](const testing::FakeConsoleScreen& now) {
        ++calls;
        const std::u16string bottom = now.row(now.area.bottom);
        if (bottom != kept) shown_instead.push_back(bottom);
      };
      ConsoleRenderer renderer(screen);
      Console console(host, host, host, &renderer);
      run_areas(console, host, 300, 7, per_area);
      EXPECT_GT(calls, 20);
      EXPECT_EQ(shown_instead, std::vector<std::u16string>{});
      EXPECT_EQ(screen.row(screen.area.bottom), kept);
    }
  }
}

// A terminal may resize the buffer after the frame last read its size, just
// before the line feeds, which below a row that is no longer the last one
// only move the cursor: the rows go into the buffer as it is now, none
// lost, the kept row still at the window's bottom.
TEST(ScreenBuffer, ABufferGrownJustBeforeTheFeedsLosesNoRow) {
  struct Case {
    const char* what;
    int rows;  // of the buffer grown
  };
  const Case cases[] = {
      {"no row leaves at the feeds", 60},
      {"one row leaves, the others move the cursor", 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s(80, 25, {0, 24});
    run_areas(s.console, s.host, 100, 7, OutputPacing::frame / 2, [&](int n) {
      if (n == 30) {
        s.screen.before_feed = [&](testing::FakeConsoleScreen& screen) {
          screen.resize(80, c.rows);
        };
      }
    });
    EXPECT_TRUE(s.screen.bad_feed);  // the feeds were made on the old last row
    // The window went down into the new rows, which give it room.
    const CellArea window = s.screen.area;
    EXPECT_GT(window.bottom, 24);
    EXPECT_EQ(s.screen.row(window.bottom), u"marker 24");
    if (window.bottom + 1 < c.rows) {
      EXPECT_EQ(s.screen.row(window.bottom + 1), u"");
    }
    std::vector<std::u16string> rows = s.screen.fed_out;
    for (int row = 0; row < window.bottom; ++row) rows.push_back(s.screen.row(row));
    std::size_t at = 0;
    for (int row = 0; row < 24; ++row, ++at) ASSERT_EQ(rows.at(at), u"marker " + to_u16(row));
    EXPECT_EQ(rows.at(at++), u"TOLKA");
    for (int n = 7; n <= 98; n += 7) {
      ASSERT_EQ(rows.at(at), u"Ignoring passthru area " + to_u16(n) + u", AREA." + to_u16(n));
      ASSERT_EQ(rows.at(at + 1), u"");
      at += 2;
    }
    EXPECT_EQ(rows.at(at), u"Done!");
    EXPECT_FALSE(s.screen.bad_window);
    EXPECT_FALSE(s.screen.cursor_left_window);
  }
}

TEST(ScreenBuffer, ManyRowsLeavingInOneFrameAreAllKept) {
  testing::FakeConsole host;
  testing::FakeConsoleScreen screen(80, 9001, {0, 0, 79, 24});
  screen.at = {0, 0};
  ConsoleRenderer renderer(screen);
  Console console(host, host, host, &renderer);
  for (int line = 1; line <= 1000; ++line) console.print_line("line " + number_text(line));
  console.flush();
  for (int line = 1; line <= 1000; ++line) EXPECT_EQ(screen.row(line - 1), u"line " + to_u16(line));
  EXPECT_EQ(screen.area.top, 1000 - 23);
  EXPECT_GT(screen.written.size(), 1u);  // sent in parts, none too large
  for (const Rows& block : screen.written) EXPECT_LE(block.size(), 300u);
  EXPECT_EQ(screen.moves, 1);  // the cursor only at the frame's end
}

TEST(ScreenBuffer, ABufferResizedDuringTheRunIsReadAgainAtTheNextFrame) {
  struct Case {
    const char* what;
    int columns;
    int rows;
    std::u16string bottom_row;  // the window's bottom row at the end
  };
  const Case cases[] = {
      // The cursor's row was cut off: the program's row moves up, a blank
      // row is kept below it.
      {"fewer rows", 80, 20, u""},
      {"fewer columns", 50, 25, u"marker 24"},
      // The window stays where it was; the rows below it give it room.
      {"more rows", 80, 40, u"marker 24"},
      {"more columns", 120, 25, u"marker 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s(80, 25, {0, 24});
    run_areas(s.console, s.host, 60, 7, OutputPacing::frame / 2, [&](int n) {
      if (n == 30) s.screen.resize(c.columns, c.rows);
    });
    const CellArea window = s.screen.area;
    EXPECT_EQ(s.screen.row(window.bottom), c.bottom_row);
    int status_lines = 0;
    int done_row = -1;
    for (int row = window.top; row <= window.bottom; ++row) {
      const std::u16string text = s.screen.row(row);
      if (text.starts_with(u"Area ")) ++status_lines;
      if (text == u"Done!") done_row = row;
      EXPECT_LE(static_cast<int>(text.size()), window.columns()) << row;
    }
    EXPECT_EQ(status_lines, 0);  // "Done!" took the last one's place
    EXPECT_EQ(done_row, window.bottom - 2);
    EXPECT_EQ(s.screen.row(done_row - 2), u"Ignoring passthru area 56, AREA.56");
    EXPECT_EQ(s.screen.at, (CellPosition{0, window.bottom - 1}));
    EXPECT_FALSE(s.screen.cursor_left_window);
    EXPECT_FALSE(s.screen.bad_window);
  }
}

TEST(ScreenBuffer, AWindowScrolledBackDuringTheRunIsNotDrawnInto) {
  testing::FakeConsole host;
  testing::FakeConsoleScreen screen(80, 300, {0, 100, 79, 124});
  screen.fill_rows_with_markers();
  screen.at = {0, 110};
  ConsoleRenderer renderer(screen);
  Console console(host, host, host, &renderer);
  run_areas(console, host, 40, 0, OutputPacing::frame, [&](int n) {
    if (n == 20) screen.area = {0, 40, 79, 64};  // the person scrolls up to read
  });
  for (int row = 40; row <= 64; ++row) EXPECT_EQ(screen.row(row), u"marker " + to_u16(row));
  EXPECT_EQ(screen.row(111), u"Done!");
  EXPECT_EQ(screen.area.top, 40);  // no row left the window: it stays where it was put
  // The next rows that leave bring the window back to the output.
  for (int line = 0; line < 20; ++line) console.print_line("more");
  console.flush();
  // "more" on rows 112 to 131: 9 rows left the window.
  EXPECT_EQ(screen.area.top, 100 + 9);
  EXPECT_EQ(screen.row(131), u"more");
  EXPECT_EQ(screen.row(132), u"");
  EXPECT_EQ(screen.row(133), u"marker 124");
}

// The window scrolled away from the cursor when the run starts: back to the
// cursor's row, as the console does for any program's output, and no row
// above the cursor is written over. Started on the window's bottom row from
// then on.
TEST(ScreenBuffer, AWindowAwayFromTheCursorIsBroughtBackToItFirst) {
  struct Case {
    const char* what;
    CellArea window;
    int cursor_row;
  };
  const Case cases[] = {
      {"scrolled back to the top", {0, 0, 79, 24}, 201},
      {"the cursor one row below the window", {0, 100, 79, 124}, 125},
      {"the window below the cursor", {0, 250, 79, 274}, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeConsole host;
    testing::FakeConsoleScreen screen(80, 300, c.window);
    screen.fill_rows_with_markers();
    screen.at = {0, c.cursor_row};
    ConsoleRenderer renderer(screen);
    Console console(host, host, host, &renderer);
    run_areas(console, host, 20, 7, OutputPacing::frame);
    for (int row = 0; row < c.cursor_row; ++row) {
      ASSERT_EQ(screen.row(row), u"marker " + to_u16(row)) << row;
    }
    // From the cursor's row on; the rest of that row (the typed command)
    // stays, and when it was the bottom row it is kept below the output.
    const int first = c.cursor_row;
    EXPECT_TRUE(screen.row(first).starts_with(u"TOLKA"));
    EXPECT_EQ(screen.row(first + 1), u"Ignoring passthru area 7, AREA.7");
    EXPECT_EQ(screen.row(first + 5), u"Done!");
    EXPECT_EQ(screen.at, (CellPosition{0, first + 6}));
    EXPECT_GE(screen.at.row, screen.area.top);
    EXPECT_LE(screen.at.row, screen.area.bottom);
    EXPECT_FALSE(screen.cursor_left_window);
    EXPECT_FALSE(screen.bad_window);
  }
}

TEST(ScreenBuffer, AWindowNarrowerThanItsBufferNeverMoves) {
  for (const int left : {0, 20}) {
    testing::FakeConsole host;
    testing::FakeConsoleScreen screen(120, 25, {left, 0, left + 59, 24});
    screen.fill_rows_with_markers();
    screen.at = {left, 24};
    ConsoleRenderer renderer(screen);
    Console console(host, host, host, &renderer);
    run_areas(console, host, 100, 7, OutputPacing::frame / 3);
    EXPECT_EQ(screen.area.left, left);
    EXPECT_EQ(screen.area.right, left + 59);
    EXPECT_FALSE(screen.cursor_left_window) << left;
    EXPECT_FALSE(screen.control_written) << left;
    // A full row of 60 ends with the cursor in the window's last column.
    screen.cursor_left_window = false;
    console.print_text(std::string(60, 'x'));
    console.flush();
    EXPECT_EQ(screen.at.column, left + 59);
  }
}

}  // namespace
}  // namespace tolka
