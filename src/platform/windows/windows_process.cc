#include "platform/windows/windows_process.h"

#include <windows.h>

#include <cstdint>

#include "platform/windows/windows_command_tail.h"
#include "platform/windows/windows_text.h"

namespace tolka {

// The wide command line: the narrow one has already lost every character
// outside the ANSI code page.
WindowsProcess::WindowsProcess() : tail_(utf8_from_wide(command_tail_of(GetCommandLineW()))) {}

std::uint16_t WindowsProcess::load_segment() const {
  // The page the code was loaded at, which address-space randomisation moves
  // from run to run.
  const auto address = reinterpret_cast<std::uintptr_t>(&command_tail_of);
  return static_cast<std::uint16_t>((address >> 12) & 0xFFFF);
}

}  // namespace tolka
