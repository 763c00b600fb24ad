/*
 * Checks how the command tail becomes a usage request, a version request or two file paths, and
 * what start_up prints in each case. The first tests take the steps singly: command_text trims the
 * tail, command_request classifies what is left, and file_paths splits it into two TypedPath
 * values. StartUpTest then runs start_up as a whole against a FakeConsole, reading the printed
 * bytes from host.output and the paths from state. A false result means no run follows; a lone
 * unknown word ends in a thrown Failure once the banner is out.
 */
#include <gtest/gtest.h>

#include "driver/command_text.h"
#include "driver/failure.h"
#include "driver/start_up.h"
#include "driver/stream_writer.h"
#include "support/fake_console.h"
#include "tolka_version.h"

namespace tolka {
namespace {

TEST(CommandText, SkipsLeadingBlanksAndEndsAtCrOrNul) {
  struct Case {
    std::string_view tail;
    std::string_view text;
  };
  // The NUL case gives its length, 5, because a view made from the bare literal would end at the
  // NUL and never carry "cd".
  const Case cases[] = {
      {"c:\\dbridge c:\\renegade\\data", "c:\\dbridge c:\\renegade\\data"},
      {"   ", ""},
      {"", ""},
      {"  a b  ", "a b  "},  // inner and trailing blanks stay
      {"\ta b", "\ta b"},    // a tab is not skipped
      {"ab\rcd", "ab"},      // CR ends the tail
      {std::string_view("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(command_text(c.tail), c.text) << c.tail;
}

TEST(TypedPath, UpperCasesAsciiLettersOnlyAndKeepsTheTypedText) {
  const TypedPath path("c:\\Data\\\xe4\xf6 x.dat");
  EXPECT_EQ(path.dos(), "C:\\DATA\\\xe4\xf6 X.DAT");  // bytes beyond ASCII keep their case
  EXPECT_EQ(path.typed(), "c:\\Data\\\xe4\xf6 x.dat");
  // The conversion to FilePath has to carry both spellings across, not just the upper-cased one.
  const FilePath seen = path;
  EXPECT_EQ(seen.dos, path.dos());
  EXPECT_EQ(seen.typed, path.typed());
}

TEST(FilePaths, SplitsAtTheFirstBlankAndKeepsTheRestWhole) {
  struct Case {
    std::string_view command;
    std::string_view definition;
    std::string_view message_base;
  };
  // The file name is joined with a backslash whatever the folder ends in, so "C:\RG\" gets two.
  // With two blanks the second one opens the message base path, and a blank with nothing after it
  // leaves that folder empty, giving "\MBASES.DAT".
  const Case cases[] = {
      {"C:\\DBRIDGE C:\\RENEGADE\\DATA", "C:\\DBRIDGE\\DBRIDGE.ADF",
       "C:\\RENEGADE\\DATA\\MBASES.DAT"},
      {"c:\\db Rg", "C:\\DB\\DBRIDGE.ADF", "RG\\MBASES.DAT"},
      {"C:\\DB  C:\\RG", "C:\\DB\\DBRIDGE.ADF", " C:\\RG\\MBASES.DAT"},
      {"C:\\DB C:\\RG\\", "C:\\DB\\DBRIDGE.ADF", "C:\\RG\\\\MBASES.DAT"},
      {"A B C", "A\\DBRIDGE.ADF", "B C\\MBASES.DAT"},
      {"C:\\DB ", "C:\\DB\\DBRIDGE.ADF", "\\MBASES.DAT"},
  };
  for (const Case& c : cases) {
    const FilePaths paths = file_paths(c.command);
    EXPECT_EQ(paths.definition_path.dos(), c.definition) << c.command;
    EXPECT_EQ(paths.message_base_path.dos(), c.message_base) << c.command;
  }
}

// The folder has 101 characters and "\DBRIDGE.ADF" adds 12, so all 113 must survive. It holds no
// lower-case letters, which lets dos() be compared with it directly.
TEST(FilePaths, LongFirstArgumentKeepsItsFileName) {
  const std::string folder = "/" + std::string(100, 'D');
  const FilePaths paths = file_paths(folder + " RG");
  EXPECT_EQ(paths.definition_path.dos(), folder + "\\DBRIDGE.ADF");
}

TEST(FilePaths, OneArgumentIsAnIllegalFunctionCall) {
  try {
    file_paths("C:\\DBRIDGE");
    FAIL() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.error, ErrorCode::illegal_function_call);
    EXPECT_EQ(failure.step, Step::command_line);
  }
}

// Tails pass through command_text first, which keeps trailing blanks: "--help " still ends in one,
// so it matches no option and counts as a run.
TEST(CommandRequest, OnlyTheWholeTextNamesHelpOrVersion) {
  struct Case {
    std::string_view tail;
    CommandRequest request;
  };
  const Case cases[] = {
      {"", CommandRequest::usage},
      {"   ", CommandRequest::usage},
      {"--help", CommandRequest::usage},
      {"  --HeLp", CommandRequest::usage},  // leading blanks go, case does not matter
      {"-h", CommandRequest::usage},
      {"/?", CommandRequest::usage},
      {"-?", CommandRequest::usage},
      {"--help\r", CommandRequest::usage},  // the tail ends at CR
      {"--version", CommandRequest::version},
      {"-v", CommandRequest::version},
      {"-V", CommandRequest::version},
      // Anything more is a run: one word fails as before, two are paths.
      {"--help ", CommandRequest::run},
      {"-v C:\\RG", CommandRequest::run},
      {"\t-h", CommandRequest::run},
      {"--helpme", CommandRequest::run},
      {"-help", CommandRequest::run},
      {"--ver", CommandRequest::run},
      {"/h", CommandRequest::run},
      {"?", CommandRequest::run},
      {"C:\\DBRIDGE", CommandRequest::run},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(command_request(command_text(c.tail)), c.request) << c.tail;
  }
}

class StartUpTest : public ::testing::Test {
 protected:
  // Runs start_up on tail; returns whether a run follows.
  bool start(std::string_view tail) {
    const bool runs = start_up(tail, console, state);
    // Output has to be flushed before host.output is read. When start_up throws, this line is
    // skipped and the test must flush for itself.
    console.flush();
    return runs;
  }
  // The order of these members matters: writer is built on host, and console on both, so host must
  // come first.
  testing::FakeConsole host;
  StreamWriter writer{host};
  Console console{writer, host};
  ProgramState state;
};

const std::string banner_text =
    "\r\nTOLKA v" TOLKA_VERSION
    "\r\nCopyright (C) the TOLKA authors. Free to use, copy and change.\r\n"
    "\r\nUsing BC7 overlays. Optimized for 286/287 chipsets.\r\n\r\n";

TEST_F(StartUpTest, HelpShowsTheBannerAndTheSameUsageAsNoArguments) {
  ASSERT_FALSE(start(""));
  const std::string usage = host.output;
  ASSERT_EQ(usage.substr(0, banner_text.size()), banner_text);
  EXPECT_NE(usage.find("Syntax: TOLKA [adf] [rg]\r\n"), std::string::npos);
  for (std::string_view tail : {"--help", "-H", "/?", "-?"}) {
    // FakeConsole's output accumulates, so it is emptied before each tail to compare one start at
    // a time.
    host.output.clear();
    EXPECT_FALSE(start(tail)) << tail;
    EXPECT_EQ(host.output, usage) << tail;
  }
  // None of the help requests may have stored a path.
  EXPECT_TRUE(state.definition_path.dos().empty());
}

TEST_F(StartUpTest, VersionIsOneLineWithoutTheBanner) {
  for (std::string_view tail : {"--version", " -V"}) {
    host.output.clear();
    EXPECT_FALSE(start(tail)) << tail;
    EXPECT_EQ(host.output, "tolka " TOLKA_VERSION "\r\n") << tail;
  }
}

TEST_F(StartUpTest, TwoWordsStartingWithAnOptionAreStillPaths) {
  ASSERT_TRUE(start("-v rg"));
  EXPECT_EQ(state.definition_path.dos(), "-V\\DBRIDGE.ADF");
  EXPECT_EQ(state.definition_path.typed(), "-v\\DBRIDGE.ADF");
  EXPECT_EQ(state.message_base_path.dos(), "RG\\MBASES.DAT");
  EXPECT_EQ(state.message_base_path.typed(), "rg\\MBASES.DAT");
  EXPECT_EQ(host.output, banner_text);
}

TEST_F(StartUpTest, AnyOtherOneWordIsAnIllegalFunctionCallAfterTheBanner) {
  for (std::string_view tail : {"--helpme", "-x", "help"}) {
    host.output.clear();
    try {
      start(tail);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining words are still tried.
      ADD_FAILURE() << tail << ": no failure raised";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.error, ErrorCode::illegal_function_call) << tail;
    }
    // The exception bypassed the flush in start(), so the banner may still be waiting in the
    // writer.
    console.flush();
    EXPECT_EQ(host.output, banner_text) << tail;
  }
}

}  // namespace
}  // namespace tolka
