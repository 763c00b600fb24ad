#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/program_arguments.h"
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

}  // namespace tolka
