#include "platform/windows/windows_command_tail.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/windows/windows_text.h"

namespace tolka {
namespace {

TEST(WindowsCommandTail, EverythingAfterTheProgramNameAsTyped) {
  struct Case {
    std::wstring_view command_line;
    std::wstring_view tail;
  };
  const Case cases[] = {
      {L"tolka", L""},
      {L"tolka.exe c:\\dbridge c:\\renegade\\data", L" c:\\dbridge c:\\renegade\\data"},
      // Two blanks between the paths stay two: the second path starts with one.
      {L"tolka C:\\DB  C:\\RG", L" C:\\DB  C:\\RG"},
      {L"tolka   ", L"   "},
      {L"tolka\tC:\\DB C:\\RG", L"\tC:\\DB C:\\RG"},
      // A quoted program name may hold blanks; quotes toggle anywhere in it.
      {L"\"C:\\Program Files\\tolka.exe\" A B", L" A B"},
      {L"C:\\\"My Tools\"\\tolka.exe A B", L" A B"},
      {L"\"C:\\My Tools\"\\tolka.exe A", L" A"},
      // Quotes after the name are the user's own characters.
      {L"tolka \"C:\\MY DB\" C:\\RG", L" \"C:\\MY DB\" C:\\RG"},
      // An unclosed quote makes the whole line the name.
      {L"\"tolka A B", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(command_tail_of(c.command_line), c.tail);
  }
}

// cmd.exe leaves the blank before a redirection in the line; the program
// reads the tail without the blanks and tabs at its end, all others kept.
TEST(WindowsCommandTail, TrailingBlanksAndTabsAreNotRead) {
  struct Case {
    std::wstring_view tail;
    std::wstring_view read;
  };
  const Case cases[] = {
      {L" C:\\MAILER C:\\BBS\\DATA ", L" C:\\MAILER C:\\BBS\\DATA"},
      // One folder and the blank before ">LOG": one word, not an empty second folder.
      {L" DB ", L" DB"},
      {L" DB \t \t", L" DB"},
      // Blanks inside the second folder are its own.
      {L" C:\\DB C:\\MY  BBS  ", L" C:\\DB C:\\MY  BBS"},
      {L"   ", L""},
      {L"", L""},
      {L" A B", L" A B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(without_trailing_blanks(c.tail), c.read);
  }
}

// The words as typed split where CommandLineToArgvW splits them, quotes
// and backslashes kept.
TEST(WindowsCommandTail, TypedWordsSplitWhereTheRuntimeSplits) {
  struct Case {
    std::wstring_view tail;
    std::vector<std::wstring_view> words;
  };
  const Case cases[] = {
      {L"", {}},
      {L"  \t ", {}},
      {LR"( --preview C:\MAIL C:\BBS)", {L"--preview", LR"(C:\MAIL)", LR"(C:\BBS)"}},
      {LR"( "C:\MY MAIL" C:\BBS)", {LR"("C:\MY MAIL")", LR"(C:\BBS)"}},
      // A quote after an odd number of backslashes is a character.
      {LR"( C:\"MY MAIL" B)", {LR"(C:\"MY)", LR"(MAIL" B)"}},
      {LR"( A\\"B C" D)", {LR"(A\\"B C")", L"D"}},
      {L"\tA\t\tB ", {L"A", L"B"}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring_view> words = typed_words_of(c.tail);
    EXPECT_EQ(words, c.words);
    int count = 0;
    const std::wstring line = L"tolka-show" + std::wstring(c.tail);
    wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(count - 1), words.size()) << "the runtime splits otherwise";
    LocalFree(split);
  }
}

TEST(WindowsCommandTail, NamesOutsideTheAnsiCodePageSurviveAsUtf8) {
  EXPECT_EQ(utf8_from_wide(command_tail_of(L"tolka C:\\\x00C5SA C:\\\x041C\x0418\x0420")),
            " C:\\\xC3\x85SA C:\\\xD0\x9C\xD0\x98\xD0\xA0");
  EXPECT_EQ(wide_from_utf8("C:\\\xC3\x85SA"), std::wstring(L"C:\\\x00C5SA"));
  // A path cut inside a character is no name at all.
  EXPECT_FALSE(wide_from_utf8("C:\\\xC3").has_value());
}

}  // namespace
}  // namespace tolka
