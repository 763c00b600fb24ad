#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "errors/failure.h"

namespace tolka {
namespace {

TEST(CommandText, SkipsLeadingBlanksAndUpperCasesAsciiLettersOnly) {
  struct Case {
    std::string_view tail;
    std::string_view text;
  };
  const Case cases[] = {
      {"c:\\dbridge c:\\renegade\\data", "C:\\DBRIDGE C:\\RENEGADE\\DATA"},
      {"   ", ""},
      {"", ""},
      {"  a b  ", "A B  "},          // inner and trailing blanks stay
      {"\ta b", "\tA B"},            // a tab is not skipped
      {"\xe4\xf6 x", "\xe4\xf6 X"},  // bytes beyond ASCII keep their case
      {"ab\rcd", "AB"},              // CR ends the tail
      {std::string_view("ab\0cd", 5), "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(command_text(c.tail), c.text) << c.tail;
}

TEST(FilePaths, SplitsAtTheFirstBlankAndKeepsTheRestWhole) {
  struct Case {
    std::string_view command;
    std::string_view definition;
    std::string_view message_base;
  };
  const Case cases[] = {
      {"C:\\DBRIDGE C:\\RENEGADE\\DATA", "C:\\DBRIDGE\\DBRIDGE.ADF",
       "C:\\RENEGADE\\DATA\\MBASES.DAT"},
      {"C:\\DB  C:\\RG", "C:\\DB\\DBRIDGE.ADF", " C:\\RG\\MBASES.DAT"},
      {"C:\\DB C:\\RG\\", "C:\\DB\\DBRIDGE.ADF", "C:\\RG\\\\MBASES.DAT"},
      {"A B C", "A\\DBRIDGE.ADF", "B C\\MBASES.DAT"},
      {"C:\\DB ", "C:\\DB\\DBRIDGE.ADF", "\\MBASES.DAT"},
  };
  for (const Case& c : cases) {
    const FilePaths paths = file_paths(c.command);
    EXPECT_EQ(paths.definition_path, c.definition) << c.command;
    EXPECT_EQ(paths.message_base_path, c.message_base) << c.command;
  }
}

TEST(FilePaths, LongFirstArgumentKeepsItsFileName) {
  const std::string folder = "/" + std::string(100, 'D');
  const FilePaths paths = file_paths(folder + " RG");
  EXPECT_EQ(paths.definition_path, folder + "\\DBRIDGE.ADF");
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

}  // namespace
}  // namespace tolka
