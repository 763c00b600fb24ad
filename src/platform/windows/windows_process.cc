#include "platform/windows/windows_process.h"

#include <windows.h>

#include <cstdint>

#include "platform/windows/windows_command_tail.h"
#include "platform/windows/windows_text.h"

namespace tolka {

// The wide command line: the narrow one has already lost every character
// outside the ANSI code page.
WindowsProcess::WindowsProcess()
    : tail_(utf8_from_wide(without_trailing_blanks(command_tail_of(GetCommandLineW())))) {
  const int on_stack = 0;
  stack_page_ = reinterpret_cast<std::uintptr_t>(&on_stack) >> 12;
}

std::uint16_t WindowsProcess::load_segment() const {
  // Windows places the program's image once per boot, so the page of the
  // stack it gave this process, placed afresh for every run, is mixed in.
  const auto code_page = reinterpret_cast<std::uintptr_t>(&command_tail_of) >> 12;
  return static_cast<std::uint16_t>((code_page ^ stack_page_) & 0xFFFF);
}

}  // namespace tolka
