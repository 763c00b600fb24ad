// Key events as the Windows console reports them, turned into the keys of a
// PC keyboard: an ordinary key is one byte, a key without a character
// (arrows, Home/End, PgUp/PgDn, Ins/Del, F1-F12) a zero byte and its scan
// code. The Windows console reads keys this way; kept free of the host's
// headers so the mapping is tested anywhere.
#pragma once

#include <cstdint>
#include <string>

namespace tolka {

struct ConsoleKeyEvent {
  bool key_down = false;
  std::uint16_t virtual_key = 0;  // the console's virtual-key code
  std::uint16_t scan_code = 0;
  char16_t character = 0;  // 0 when the key types none
};

// The key the event gives, or the empty text for an event that is no key:
// a release, a modifier or lock key pressed alone, Ctrl+Break (which the
// console reports as a control event instead). A character outside the DOS
// character set gives "?", so that every key that types something is a key.
std::string key_from_console_event(const ConsoleKeyEvent& event);

}  // namespace tolka
