// The behaviour both in-place renderers share, run against each through the
// screen model: the bytes a terminal gets, and the rows of a console screen
// buffer (its rows marked, the cursor on row 10).
#include <gtest/gtest.h>

#include <functional>

#include "driver/console.h"
#include "driver/console_renderer.h"
#include "driver/terminal_renderer.h"
#include "driver/terminal_setup.h"
#include "support/fake_console.h"
#include "support/fake_console_screen.h"

namespace tolka {
namespace {

// One script of console calls and what it has to leave behind on both kinds of output. Both tests
// below replay every case, so a script works only through the Console and the clock step it is
// handed.
struct Case {
  const char* what;
  // next_frame moves the clock on by one frame.
  std::function<void(Console&, const std::function<void()>& next_frame)> run;
  std::string terminal;              // after the set-up
  // Compared from row 10 down, as far as listed. A marker row at the end of the list shows that
  // the output stopped above it.
  std::vector<std::u16string> rows;  // from row 10
  CellPosition cursor;
};

// The length is given because of the zero byte inside: built from the literal alone, the string
// would stop there and lose the X.
const std::string control_bytes("\x1b[2J\x1b]0;x\x07\x08\t\r\n\0X", 16);

const Case cases[] = {
    {"a progress line is rewritten in place",
     [](Console& console, const std::function<void()>& next_frame) {
       // TOLKA covers just the first five letters of "marker 10", which leaves "TOLKAr 10" on the
       // screen buffer.
       console.print_line("TOLKA");
       console.show_progress(5, 12, "ECHO");
       // The frame and the poll let the first line reach the terminal on its own. Without them
       // area 7 would replace it unsent, as area 1 is replaced in the report case below.
       next_frame();
       console.poll_key();
       console.show_progress(7, 12, "LOCAL.ECHO");
     },
     "TOLKA\r\n\rArea 5 of 12, ECHO\x1b[K\rArea 7 of 12, LOCAL.ECHO\x1b[K\r",
     {u"TOLKAr 10", u"Area 7 of 12, LOCAL.ECHO", u"marker 12"},
     {24, 11}},
    {"texts of the data files cannot act as controls",
     [](Console& console, const std::function<void()>&) {
       console.show_progress(1, 2, control_bytes);
     },
     "\rArea 1 of 2, \u2190[2J\u2190]0;x\u2022\u25D8\u25CB\u266A\u25D9 X\x1b[K\r",
     {u"Area 1 of 2, \u2190[2J\u2190]0;x\u2022\u25D8\u25CB\u266A\u25D9 X", u"marker 11"},
     {29, 10}},
    {"a report shows the latest progress line first",
     [](Console& console, const std::function<void()>&) {
       console.show_progress(1, 3, "A");
       console.show_progress(2, 3, "B");
       console.report("\r\nPath not found\r\n");
     },
     "\rArea 2 of 3, B\x1b[K\r\r\nPath not found\r\n",
     {u"Area 2 of 3, B", u"Path not found", u""},
     {0, 12}},
    {"a row that stays covers a progress line not yet drawn",
     [](Console& console, const std::function<void()>&) {
       // Neither progress line appears in the terminal's bytes: the skipped line takes over their
       // row before a frame has passed.
       console.show_progress(1, 4, "A");
       console.show_progress(2, 4, "B");
       console.show_skipped(3, "C");
       console.clear_status();
       console.print_line("Done!");
     },
     "\r\x1b[KIgnoring passthru area 3, C\r\n\r\n\r\x1b[KDone!\r\n",
     {u"Ignoring passthru area 3, C", u"", u"Done!", u"", u"marker 14"},
     {0, 13}},
    {"a shorter progress line blanks the end of the longer one",
     [](Console& console, const std::function<void()>& next_frame) {
       console.show_progress(1, 2, "A LONG AREA NAME");
       next_frame();
       console.poll_key();
       console.show_progress(2, 2, "B");
     },
     "\rArea 1 of 2, A LONG AREA NAME\x1b[K\rArea 2 of 2, B\x1b[K\r",
     {u"Area 2 of 2, B", u"marker 11"},
     {14, 10}},
};

TEST(InPlaceRenderers, OnATerminal) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeConsole host;
    TerminalRenderer renderer(host, host);
    Console console(host, host, host, &renderer);
    c.run(console, [&] { host.clock += OutputPacing::frame; });
    // Sends what the pacing still holds back; the last progress line of a script may not have been
    // drawn yet.
    console.flush();
    EXPECT_EQ(host.output, testing::terminal_setup + c.terminal);
  }
}

TEST(InPlaceRenderers, OnAScreenBuffer) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeConsole host;
    testing::FakeConsoleScreen screen(80, 25, {0, 0, 79, 24});
    screen.fill_rows_with_markers();
    // Has to agree with the row from which the expected rows and cursors of the cases are counted.
    screen.at = {0, 10};
    ConsoleRenderer renderer(screen);
    Console console(host, host, host, &renderer);
    c.run(console, [&] { host.clock += OutputPacing::frame; });
    console.flush();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(screen.row(10 + static_cast<int>(i)), c.rows[i]) << i;
    }
    EXPECT_EQ(screen.at, c.cursor);
    EXPECT_FALSE(screen.control_written);
  }
}

}  // namespace
}  // namespace tolka
