/*
 * Checks how a console key event, made of a pressed flag, a key code, a scan code and a character,
 * becomes the bytes a DOS program would read. A typed character gives one byte, a key without a
 * character gives a zero byte and its scan code, and releases and lone modifier keys give nothing.
 */
#include "platform/console_key_event.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace tolka {
namespace {

TEST(ConsoleKeys, EventsBecomePcKeys) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
    std::string key;
  };
  // Two-byte keys need the explicit length 2, as a plain literal would end at its leading zero. A
  // character beyond 16 bits arrives as two events; only the first gives "?", so it counts once.
  const Case cases[] = {
      {"a letter", {true, 0x41, 0x1E, u'a'}, "a"},
      {"Enter", {true, 0x0D, 0x1C, u'\r'}, "\r"},
      {"Escape", {true, 0x1B, 0x01, 27}, "\x1b"},
      {"Escape without its character", {true, 0x1B, 0x01, 0}, "\x1b"},
      {"Ctrl+C", {true, 0x43, 0x2E, 3}, "\x03"},
      {"a DOS character", {true, 0xDE, 0x28, u'\u00E4'}, "\x84"},
      {"a character DOS has not", {true, 0x45, 0x12, u'\u20AC'}, "?"},
      {"the first half of a character beyond 16 bits", {true, 0, 0, 0xD83D}, "?"},
      {"its second half", {true, 0, 0, 0xDE00}, ""},
      {"Up", {true, 0x26, 0x48, 0}, std::string("\0\x48", 2)},
      {"F1", {true, 0x70, 0x3B, 0}, std::string("\0\x3B", 2)},
      {"Delete", {true, 0x2E, 0x53, 0}, std::string("\0\x53", 2)},
      {"F12", {true, 0x7B, 0x58, 0}, std::string("\0\x58", 2)},
      {"a release", {false, 0x41, 0x1E, u'a'}, ""},
      {"Escape released", {false, 0x1B, 0x01, 27}, ""},
      {"Shift alone", {true, 0x10, 0x2A, 0}, ""},
      {"right Ctrl alone", {true, 0xA3, 0x1D, 0}, ""},
      {"Alt alone", {true, 0x12, 0x38, 0}, ""},
      {"Caps Lock", {true, 0x14, 0x3A, 0}, ""},
      // The console reports Ctrl+Break as a control event, taken from there.
      {"Ctrl+Break", {true, 0x03, 0x46, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(key_from_console_event(c.event), c.key) << c.what;
}

TEST(ConsoleKeys, EveryDosCharacterTypedGivesItsByte) {
  for (int byte = 1; byte < 256; ++byte) {
    const auto character = static_cast<char16_t>(cp437_character(static_cast<std::uint8_t>(byte)));
    // Typed control characters are the control bytes; their glyphs are not typed.
    if (byte < 0x20 || byte == 0x7F) continue;
    // Key code and scan code are 0, so the character alone must lead back to the byte.
    const std::string key = key_from_console_event({true, 0, 0, character});
    EXPECT_EQ(key, std::string(1, static_cast<char>(byte))) << byte;
  }
}

}  // namespace
}  // namespace tolka
