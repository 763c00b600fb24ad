#include "driver/console.h"

#include <gtest/gtest.h>

#include "driver/stream_writer.h"
#include "support/fake_console.h"

namespace tolka {
namespace {

const std::string blanks(80, ' ');

class StreamConsoleTest : public ::testing::Test {
 protected:
  std::string shown() {
    console.flush();
    return host.output;
  }
  testing::FakeConsole host;
  StreamWriter writer{host};
  Console console{writer, host};
};

TEST(NumberText, DigitsWithMinusOnly) {
  struct Case {
    std::int32_t n;
    const char* text;
  };
  const Case cases[] = {
      {5, "5"}, {0, "0"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(number_text(c.n), c.text);
}

TEST_F(StreamConsoleTest, PrintNumberHasSignPositionAndTrailingBlank) {
  console.print_number(5);
  console.print_number(0);
  console.print_number(-5);
  EXPECT_EQ(shown(), " 5  0 -5 ");
}

TEST_F(StreamConsoleTest, LinesEndInCrLf) {
  console.print_line("TOLKA");
  console.print_line("");
  EXPECT_EQ(shown(), "TOLKA\r\n\r\n");
}

TEST_F(StreamConsoleTest, ProgressIsBlanksThenTheTextOnTheNextLine) {
  console.show_progress(5, 12, "ECHO");
  EXPECT_EQ(shown(), blanks + "\r\nArea 5 of 12, ECHO");
  // The cursor stands in column 19: 62 more characters still fit the line.
  console.print_text(std::string(62, 'x'));
  EXPECT_EQ(shown(), blanks + "\r\nArea 5 of 12, ECHO" + std::string(62, 'x'));
}

TEST_F(StreamConsoleTest, NextStatusStartsANewLineBeforeItsBlanks) {
  console.show_progress(1, 2, "A");
  console.show_progress(2, 2, "B");
  console.clear_status();
  EXPECT_EQ(shown(),
            blanks + "\r\nArea 1 of 2, A\r\n" + blanks + "\r\nArea 2 of 2, B\r\n" + blanks);
}

TEST_F(StreamConsoleTest, SkippedAreaLineStaysWithAnEmptyLineBelow) {
  console.show_skipped(3, "NET.MAIL");
  console.print_text(std::string(80, 'x'));  // in column 1: a whole row fits
  EXPECT_EQ(shown(),
            blanks + "\r\nIgnoring passthru area 3, NET.MAIL\r\n\r\n" + std::string(80, 'x'));
}

TEST_F(StreamConsoleTest, FitRuleStartsANewLineOnlyForItemsThatDoNotFit) {
  console.print_text(std::string(70, 'x'));
  console.print_text(std::string(10, 'y'));  // exactly fills the line
  console.print_text("");                    // an empty item always fits
  console.print_text("z");                   // nothing left at column 81
  EXPECT_EQ(shown(), std::string(70, 'x') + std::string(10, 'y') + "\r\nz");
}

// From every column, any number of characters ends where writing them one
// at a time with the deferred wrap would, after the line end the fit rule
// puts first. The fit rule of the next item shows the column: an item of
// 81 - column characters fits and one more does not (unless at column 1,
// where everything fits).
TEST(ConsoleColumn, MatchesTheDeferredWrapCharacterByCharacter) {
  const auto probe_breaks_line = [](int start, std::size_t n, std::size_t probe) {
    testing::FakeConsole host;
    StreamWriter writer(host);
    Console console(writer, host);
    console.print_text(std::string(static_cast<std::size_t>(start - 1), 'a'));
    console.print_text(std::string(n, 'b'));
    console.print_text(std::string(probe, 'p'));
    console.flush();
    return host.output.size() >= probe + 2 &&
           host.output.compare(host.output.size() - probe - 2, 2, "\r\n") == 0;
  };
  for (int start = 1; start <= 81; ++start) {
    for (std::size_t n = 0; n <= 250; ++n) {
      const bool fits = start == 1 || n <= static_cast<std::size_t>(81 - start);
      int column = fits ? start : 1;
      for (std::size_t i = 0; i < n; ++i) {
        if (column > 80) column = 1;
        ++column;
      }
      const auto fitting = static_cast<std::size_t>(81 - column);
      EXPECT_FALSE(probe_breaks_line(start, n, fitting)) << start << " + " << n;
      EXPECT_EQ(probe_breaks_line(start, n, fitting + 1), column != 1) << start << " + " << n;
    }
  }
}

TEST_F(StreamConsoleTest, LongTextAtColumnOneWrapsWithoutALineEnd) {
  console.print_text(std::string(85, 'x'));
  console.print_text(std::string(75, 'y'));  // from column 6: fits
  console.print_text("z");                   // does not
  EXPECT_EQ(shown(), std::string(85, 'x') + std::string(75, 'y') + "\r\nz");
}

TEST_F(StreamConsoleTest, StatusLineOf71CharactersNeedsNoFitRule) {
  // "Area 1234567 of 1234567, " plus a 40-character name is the longest line.
  console.show_progress(1234567, 1234567, std::string(40, 'N'));
  EXPECT_EQ(shown(), blanks + "\r\nArea 1234567 of 1234567, " + std::string(40, 'N'));
}

TEST_F(StreamConsoleTest, PollFlushesPendingOutputFirstOnceItIsLate) {
  console.print_text("Area");
  host.keys = {"a", "b"};
  EXPECT_EQ(console.poll_key(), "a");
  EXPECT_EQ(host.output, "");  // a fast run writes no piece per area
  host.clock += OutputPacing::frame;
  EXPECT_EQ(console.poll_key(), "b");
  EXPECT_EQ(host.output, "Area");
  EXPECT_EQ(console.poll_key(), "");
}

}  // namespace
}  // namespace tolka
