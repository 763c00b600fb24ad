#include "platform/console_key_event.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace tolka {
namespace {

constexpr std::uint16_t escape_virtual_key = 0x1B;
constexpr std::uint16_t break_virtual_key = 0x03;  // VK_CANCEL: Ctrl+Break

// Keys that only change what other keys do: Shift, Ctrl and Alt (either
// side), the Windows keys and the three locks.
bool is_modifier(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case 0x10:  // Shift
    case 0x11:  // Ctrl
    case 0x12:  // Alt
    case 0x14:  // Caps Lock
    case 0x5B:  // left Windows key
    case 0x5C:  // right Windows key
    case 0x90:  // Num Lock
    case 0x91:  // Scroll Lock
      return true;
    default:
      return virtual_key >= 0xA0 && virtual_key <= 0xA5;  // left and right Shift, Ctrl, Alt
  }
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string key_from_console_event(const ConsoleKeyEvent& event) {
  if (!event.key_down || is_modifier(event.virtual_key)) return {};
  if (event.virtual_key == break_virtual_key) return {};
  if (event.virtual_key == escape_virtual_key) return std::string(1, escape_key);
  if (event.character == 0) {
    return std::string{'\0', static_cast<char>(event.scan_code & 0xFF)};
  }
  // A character beyond the 16-bit range comes as two events; the first one
  // stands for the whole character.
  if (is_low_surrogate(event.character)) return {};
  if (is_high_surrogate(event.character)) return "?";
  const std::optional<std::uint8_t> byte = cp437_byte(event.character);
  return std::string(1, byte ? static_cast<char>(*byte) : '?');
}

}  // namespace tolka
