#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/program_arguments.h"
#include "platform/windows/windows_command_tail.h"
#include "platform/windows/windows_text.h"

namespace tolka {

// The C runtime's argv is in the ANSI code page and has lost every
// character outside it (a letter it lacks comes out as "?", and the path
// then names no file). The wide command line, split by the system's own
// rules, keeps them all. "/?" asks for the help, as it does of every
// Windows command; no file can have that name.
std::vector<std::string> program_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view word = words[i];
    arguments.push_back(word == L"/?" ? "--help" : utf8_from_wide(word));
  }
  LocalFree(words);
  return arguments;
}

std::vector<std::string> program_arguments_as_typed(int argc, char** argv) {
  std::vector<std::string> cooked = program_arguments(argc, argv);
  const std::vector<std::wstring_view> words = typed_words_of(command_tail_of(GetCommandLineW()));
  // Where this split counts other words than the runtime's (a rule of the
  // runtime's that it does not follow), the runtime's words stand.
  if (words.size() != cooked.size()) return cooked;
  std::vector<std::string> typed;
  for (const std::wstring_view word : words) typed.push_back(utf8_from_wide(word));
  return typed;
}

}  // namespace tolka
