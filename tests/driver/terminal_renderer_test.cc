#include "driver/terminal_renderer.h"

#include <gtest/gtest.h>

#include "driver/console.h"
#include "driver/terminal_setup.h"
#include "support/fake_console.h"

namespace tolka {
namespace {

class TerminalConsoleTest : public ::testing::Test {
 protected:
  // What reached the terminal after the screen set-up.
  std::string shown() {
    console.flush();
    EXPECT_EQ(host.output.substr(0, testing::terminal_setup.size()), testing::terminal_setup);
    return host.output.substr(std::min(testing::terminal_setup.size(), host.output.size()));
  }
  void later(std::chrono::microseconds step) { host.clock += step; }

  testing::FakeConsole host;
  TerminalRenderer renderer{host, host};
  Console console{host, host, host, &renderer};
};

TEST(TerminalScreen, SetUpAtTheFirstOutputAndRestoredLater) {
  struct Case {
    int rows;
    std::string setup;
    std::string restore;
  };
  const Case cases[] = {
      {25, testing::terminal_setup,
       "\x18\x1b[0m\x1b"
       "7\x1b[r\x1b"
       "8\x1b[?25h"},
      {50,
       "\x1b[?25l\x1b"
       "D\x1b[A\x1b"
       "7\x1b[1;49r\x1b"
       "8\x1b[0;37;40m",
       "\x18\x1b[0m\x1b"
       "7\x1b[r\x1b"
       "8\x1b[?25h"},
      // Two rows keep the bottom one without a scroll region, which would
      // be of one row.
      {2,
       "\x1b[?25l\x1b"
       "D\x1b[A\x1b[0;37;40m",
       "\x18\x1b[0m\x1b[?25h"},
      // A single row cannot keep a row out of scrolling.
      {1, "\x1b[?25l\x1b[0;37;40m", "\x18\x1b[0m\x1b[?25h"},
  };
  for (const Case& c : cases) {
    testing::FakeConsole host;
    host.size = {80, c.rows};
    TerminalRenderer renderer(host, host);
    Console console(host, host, host, &renderer);
    console.flush();
    EXPECT_EQ(host.output, "");
    EXPECT_EQ(host.restore_bytes, "");
    console.print_text("TOLKA");
    console.flush();
    EXPECT_EQ(host.output, c.setup + "TOLKA") << c.rows;
    EXPECT_EQ(host.restore_bytes, c.restore) << c.rows;
  }
}

// Within a frame the polls write nothing; the first poll after it writes
// once: every row that stays, and the status line only as it stands then.
TEST_F(TerminalConsoleTest, OneWriteAFrameWithEveryRowThatStaysAndTheLatestStatusLine) {
  console.show_progress(1, 6, "A");
  console.poll_key();
  console.show_skipped(2, "B");
  console.poll_key();
  console.show_progress(3, 6, "C");
  console.poll_key();
  console.show_progress(4, 6, "D");
  later(OutputPacing::frame - std::chrono::microseconds(1));
  console.poll_key();
  EXPECT_EQ(host.output, "");
  EXPECT_EQ(host.flushes, 0);

  later(std::chrono::microseconds(1));
  console.poll_key();
  EXPECT_EQ(host.flushes, 1);
  EXPECT_EQ(host.output.substr(std::min(testing::terminal_setup.size(), host.output.size())),
            "\r\x1b[KIgnoring passthru area 2, B\r\n\r\n\rArea 4 of 6, D\x1b[K\r");

  console.show_skipped(5, "E");
  console.show_progress(6, 6, "F");
  console.poll_key();
  EXPECT_EQ(host.flushes, 1);  // a frame has not passed again
}

// Before a wait for a key and at the end the latest line is shown at once,
// whenever the last write was.
TEST_F(TerminalConsoleTest, FlushShowsTheLatestLineAtOnce) {
  console.show_progress(1, 3, "A");
  console.poll_key();
  console.show_progress(2, 3, "B");
  EXPECT_EQ(shown(), "\rArea 2 of 3, B\x1b[K\r");
  console.clear_status();
  console.print_line("Done!");
  EXPECT_EQ(shown(), "\rArea 2 of 3, B\x1b[K\r\r\x1b[KDone!\r\n");
}

// Skipped areas, each leaving a row and an empty row, then "Done!": one
// frame apart every row is sent; all within one frame, once the cursor has
// reached the bottom row of the window (23 line ends at most, from wherever
// it started), only the rows that can still be seen in it, in their order.
TEST(TerminalRows, RowsThatScrollOutWithinAFrameAreNotSent) {
  constexpr int areas = 2000;
  const auto row = [](int n) {
    return "\r\x1b[KIgnoring passthru area " + std::to_string(n) + ", AREA." + std::to_string(n) +
           "\r\n\r\n";
  };
  std::string first_rows;  // areas 1 to 11: 22 line ends
  for (int n = 1; n <= 11; ++n) first_rows += row(n);
  std::string last_rows;  // the last 100 areas: 200 rows, as many as are kept
  for (int n = areas - 99; n <= areas; ++n) last_rows += row(n);
  last_rows += "\r\x1b[KDone!\r\n";
  std::string every_row;
  for (int n = 1; n <= areas; ++n) every_row += row(n);
  every_row += "\r\x1b[KDone!\r\n";

  for (const bool frame_apart : {true, false}) {
    testing::FakeConsole host;
    TerminalRenderer renderer(host, host);
    Console console(host, host, host, &renderer);
    for (int n = 1; n <= areas; ++n) {
      console.show_skipped(n, "AREA." + std::to_string(n));
      if (frame_apart) host.clock += OutputPacing::frame;
      console.poll_key();
    }
    console.clear_status();
    console.print_line("Done!");
    console.flush();
    const std::string sent = host.output.substr(testing::terminal_setup.size());
    if (frame_apart) {
      EXPECT_EQ(sent, every_row);
    } else {
      EXPECT_TRUE(sent.starts_with(first_rows));
      EXPECT_TRUE(sent.ends_with(last_rows));
      EXPECT_LT(sent.size(), every_row.size() / 2);
      EXPECT_LE(host.flushes, 2);
    }
  }
}

TEST(TerminalStatusLine, CutToOneColumnLessThanTheTerminal) {
  struct Case {
    int columns;
    bool utf8;
    std::string name;
    std::string line;
  };
  const std::string start = "Area 1234567 of 1234567, ";  // 25 characters
  const std::string name40(40, 'N');
  const std::string dos_bytes = "\x80\x81\x82\x83\x84\x85\x86\x87";
  const Case cases[] = {
      {80, true, name40, start + name40},
      {60, true, name40, start + std::string(34, 'N')},
      {20, true, name40, start.substr(0, 19)},
      // characters, not bytes, are counted
      {30, true, dos_bytes, start + "\u00C7\u00FC\u00E9\u00E2"},
      {30, false, dos_bytes, start + "????"},
      {1, true, name40, "A"},
  };
  for (const Case& c : cases) {
    testing::FakeConsole host;
    host.size = {c.columns, 25};
    host.utf8 = c.utf8;
    TerminalRenderer renderer(host, host);
    Console console(host, host, host, &renderer);
    console.show_progress(1234567, 1234567, c.name);
    console.flush();
    EXPECT_EQ(host.output.substr(testing::terminal_setup.size()), "\r" + c.line + "\x1b[K\r")
        << c.columns;
  }
}

TEST(TerminalStatusLine, SkippedLinesAreNotCut) {
  testing::FakeConsole host;
  host.size = {30, 25};
  TerminalRenderer renderer(host, host);
  Console console(host, host, host, &renderer);
  console.show_skipped(3, "NET.MAIL");
  console.flush();
  EXPECT_EQ(host.output.substr(testing::terminal_setup.size()),
            "\r\x1b[KIgnoring passthru area 3, NET.MAIL\r\n\r\n");
}

// Without UTF-8 every byte outside ASCII's printable range is "?".
TEST(TerminalText, DataFileTextsOnAnAsciiTerminal) {
  testing::FakeConsole host;
  host.utf8 = false;
  TerminalRenderer renderer(host, host);
  Console console(host, host, host, &renderer);
  console.show_progress(1, 2, "\x1b[2J\x1b]0;x\x07\n");
  console.flush();
  EXPECT_EQ(host.output.substr(testing::terminal_setup.size()),
            "\rArea 1 of 2, ?[2J?]0;x??\x1b[K\r");
}

// The window's size is read at every frame. After a resize a progress line
// wider than the new width is blanked over the rows below it that it took
// when the terminal wrapped it again, the scroll region is set again for the
// new size (the terminal dropped it), the bottom row left first in case the
// cursor stands on it now, and the line drawn again cut to the new width;
// the cursor stays in column 1 of the progress line throughout.
TEST(TerminalResize, TheNextFrameFollowsTheNewSize) {
  const std::string name = "LONG.AREA.NAME.12345.XXXXXXXXXXXXXXXXXXXX";  // 40 characters
  const std::string line = "Area 1 of 2, " + name;                       // 53
  const std::string next = "Area 2 of 2, " + name;
  const std::string whole_screen =
      "\x1b"
      "7\x1b[r\x1b"
      "8";
  const std::string leave =
      "\x1b"
      "D\x1b[A";
  const auto region = [](int last) {
    return "\x1b"
           "7\x1b[1;" +
           std::to_string(last) +
           "r\x1b"
           "8";
  };
  const std::string blank_row_below =
      "\x1b"
      "7\x1b[B\x1b[K\x1b"
      "8";
  struct Case {
    const char* what;
    TerminalSize size;
    std::string frame;  // what the second frame sends
  };
  const Case cases[] = {
      {"narrower: the line took two rows",
       {40, 25},
       whole_screen + blank_row_below + leave + region(24) + line.substr(0, 39) + "\x1b[K\r" +
           next.substr(0, 39) + "\x1b[K\r"},
      {"narrower, the line still on one row",
       {60, 25},
       whole_screen + leave + region(24) + line + "\x1b[K\r" + next + "\x1b[K\r"},
      {"wider",
       {120, 25},
       whole_screen + leave + region(24) + line + "\x1b[K\r" + next + "\x1b[K\r"},
      {"shorter",
       {80, 10},
       whole_screen + leave + region(9) + line + "\x1b[K\r" + next + "\x1b[K\r"},
      {"taller",
       {80, 60},
       whole_screen + leave + region(59) + line + "\x1b[K\r" + next + "\x1b[K\r"},
      {"two rows: no scroll region",
       {80, 2},
       whole_screen + leave + line + "\x1b[K\r" + next + "\x1b[K\r"},
      {"one row", {80, 1}, whole_screen + line + "\x1b[K\r" + next + "\x1b[K\r"},
      {"narrower and shorter: three rows taken",
       {20, 5},
       whole_screen +
           "\x1b"
           "7\x1b[B\x1b[K\x1b[B\x1b[K\x1b"
           "8" +
           leave + region(4) + line.substr(0, 19) + "\x1b[K\r" + next.substr(0, 19) + "\x1b[K\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeConsole host;
    TerminalRenderer renderer(host, host);
    Console console(host, host, host, &renderer);
    console.show_progress(1, 2, name);
    console.flush();
    const std::size_t first_frame = host.output.size();
    host.size = c.size;
    console.show_progress(2, 2, name);
    console.flush();
    EXPECT_EQ(host.output.substr(first_frame), c.frame);
    // The end gives the whole screen back to scrolling, whatever the size.
    EXPECT_EQ(host.restore_bytes,
              "\x18\x1b[0m\x1b"
              "7\x1b[r\x1b"
              "8\x1b[?25h");
  }
}

// A window of two rows keeps its bottom row without a scroll region: nothing
// is sent that moves the cursor down, every row that stays replaces the one
// before on the top row, cut so that it never wraps onto the bottom one.
// Made taller, the window scrolls again, the last row ended given its line
// end.
TEST(TerminalTwoRows, RowsReplaceEachOtherOnTheTopRow) {
  testing::FakeConsole host;
  host.size = {30, 2};
  TerminalRenderer renderer(host, host);
  Console console(host, host, host, &renderer);
  console.print_line("");
  console.print_line("Using BC7 overlays. Optimized for 286/287 chipsets.");
  console.show_skipped(3, "NET.MAIL");
  console.show_progress(4, 5, "ECHO");
  console.flush();
  console.clear_status();
  console.print_line("Done!");
  console.flush();
  const std::string setup =
      "\x1b[?25l\x1b"
      "D\x1b[A\x1b[0;37;40m";
  EXPECT_EQ(host.output, setup + "\r" + "\x1b[KUsing BC7 overlays. Optimized\r" +
                             "\r\x1b[KIgnoring passthru area 3, NET\r" + "\r" +
                             "\rArea 4 of 5, ECHO\x1b[K\r" + "\r\x1b[KDone!\r");
  EXPECT_EQ(host.output.find('\n'), std::string::npos);

  host.output.clear();
  host.size = {30, 25};
  console.print_line("AFTER");
  console.flush();
  EXPECT_EQ(host.output,
            "\x1b"
            "7\x1b[r\x1b"
            "8\x1b"
            "D\x1b[A\x1b"
            "7\x1b[1;24r\x1b"
            "8\nAFTER\r\n");
}

// However many rows that stay a frame gathers in a small window, each row
// sent is whole, its line end with it: the next row's start never lands on
// a row cut short. The banner, the frame's first rows, is all there.
TEST(TerminalRows, RowsLetGoAreWholeRows) {
  const std::vector<std::string> banner = {
      "",
      "TOLKA v3.02",
      "Copyright (C) the TOLKA authors. Free to use, copy and change.",
      "",
      "Using BC7 overlays. Optimized for 286/287 chipsets.",
      ""};
  for (const TerminalSize size : {TerminalSize{40, 5}, TerminalSize{1, 1}, TerminalSize{40, 3}}) {
    testing::FakeConsole host;
    host.size = size;
    TerminalRenderer renderer(host, host);
    Console console(host, host, host, &renderer);
    for (const std::string& line : banner) console.print_line(line);
    for (int n = 1; n <= 3000; ++n) console.show_skipped(n, "AREA." + std::to_string(n));
    console.clear_status();
    console.print_line("Done!");
    console.flush();
    const std::string sent = host.output.substr(host.output.find("\x1b[0;37;40m") + 10);
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < sent.size();) {
      const std::size_t end = sent.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << size.columns << "x" << size.rows;
      rows.push_back(sent.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_GT(rows.size(), banner.size());
    for (std::size_t i = 0; i < banner.size(); ++i) EXPECT_EQ(rows[i], banner[i]) << i;
    int last = 0;
    for (std::size_t i = banner.size(); i < rows.size() - 1; ++i) {
      if (rows[i].empty()) continue;
      const std::string start = "\r\x1b[KIgnoring passthru area ";
      ASSERT_TRUE(rows[i].starts_with(start)) << rows[i];
      const int n = std::stoi(rows[i].substr(start.size()));
      EXPECT_EQ(rows[i], start + std::to_string(n) + ", AREA." + std::to_string(n));
      EXPECT_GT(n, last);
      last = n;
    }
    EXPECT_EQ(last, 3000);
    EXPECT_EQ(rows.back(), "\r\x1b[KDone!");
    EXPECT_LT(sent.size(), 3000u * 40u / 2);  // rows were let go
  }
}

}  // namespace
}  // namespace tolka
