#include "driver/terminal_writer.h"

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
  TerminalWriter writer{host};
  Console console{writer, host};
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
      // A single row cannot keep a row out of scrolling.
      {1, "\x1b[?25l\x1b[0;37;40m", "\x18\x1b[0m\x1b[?25h"},
  };
  for (const Case& c : cases) {
    testing::FakeConsole host;
    host.size = {80, c.rows};
    TerminalWriter writer(host);
    writer.flush();
    EXPECT_EQ(host.output, "");
    EXPECT_EQ(host.restore_bytes, "");
    writer.text("TOLKA", TextSource::program);
    writer.flush();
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
            "\r\x1b[KIgnoring passthru area 2, B\r\n\r\n\rArea 4 of 6, D\x1b[K");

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
  EXPECT_EQ(shown(), "\rArea 2 of 3, B\x1b[K");
  console.clear_status();
  console.print_line("Done!");
  EXPECT_EQ(shown(), "\rArea 2 of 3, B\x1b[K\r\x1b[KDone!\r\n");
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
    TerminalWriter writer(host);
    Console console(writer, host);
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
    TerminalWriter writer(host);
    Console console(writer, host);
    console.show_progress(1234567, 1234567, c.name);
    console.flush();
    EXPECT_EQ(host.output.substr(testing::terminal_setup.size()), "\r" + c.line + "\x1b[K")
        << c.columns;
  }
}

TEST(TerminalStatusLine, SkippedLinesAreNotCut) {
  testing::FakeConsole host;
  host.size = {30, 25};
  TerminalWriter writer(host);
  Console console(writer, host);
  console.show_skipped(3, "NET.MAIL");
  console.flush();
  EXPECT_EQ(host.output.substr(testing::terminal_setup.size()),
            "\r\x1b[KIgnoring passthru area 3, NET.MAIL\r\n\r\n");
}

// Without UTF-8 every byte outside ASCII's printable range is "?".
TEST(TerminalText, DataFileTextsOnAnAsciiTerminal) {
  testing::FakeConsole host;
  host.utf8 = false;
  TerminalWriter writer(host);
  Console console(writer, host);
  console.show_progress(1, 2, "\x1b[2J\x1b]0;x\x07\n");
  console.flush();
  EXPECT_EQ(host.output.substr(testing::terminal_setup.size()), "\rArea 1 of 2, ?[2J?]0;x??\x1b[K");
}

}  // namespace
}  // namespace tolka
