/*
 * Checks that PosixProcess rebuilds a command tail from argv by joining the arguments with single
 * blanks, so an empty one between A and B leaves two blanks.
 */
#include "platform/posix/posix_process.h"

#include <gtest/gtest.h>

namespace tolka {
namespace {

TEST(PosixCommandTail, ArgumentsJoinedWithOneBlankEach) {
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  const Case cases[] = {
      {{}, ""},
      {{"c:\\dbridge", "c:\\renegade\\data"}, "c:\\dbridge c:\\renegade\\data"},
      // One quoted argument keeps its own blanks.
      {{"C:\\DB  C:\\RG"}, "C:\\DB  C:\\RG"},
      {{"A", "", "B"}, "A  B"},
      {{"   "}, "   "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"tolka"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    // These pointers lead into the strings of words, so words must be complete before the loop.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    EXPECT_EQ(PosixProcess(static_cast<int>(argv.size()), argv.data()).command_tail(), c.tail);
  }
}

}  // namespace
}  // namespace tolka
