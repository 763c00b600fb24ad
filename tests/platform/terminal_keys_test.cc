#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

namespace tolka {
namespace {

using namespace std::string_literals;

std::string pc_key(int scan_code) { return "\0"s + static_cast<char>(scan_code); }

struct Case {
  std::string bytes;
  std::size_t length;
  std::string key;
};

void expect_decoded(const Case& c, bool complete) {
  const DecodedKey decoded = decode_key(c.bytes, complete);
  EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.bytes);
  EXPECT_EQ(decoded.key, c.key) << testing::PrintToString(c.bytes);
}

TEST(DecodeKey, TerminalSequencesBecomePcKeys) {
  const Case cases[] = {
      // xterm cursor keys in normal and application mode, with modifiers
      {"\x1b[A", 3, pc_key(0x48)},
      {"\x1b[B", 3, pc_key(0x50)},
      {"\x1b[C", 3, pc_key(0x4D)},
      {"\x1b[D", 3, pc_key(0x4B)},
      {"\x1bOA", 3, pc_key(0x48)},
      {"\x1b[1;5D", 6, pc_key(0x4B)},
      {"\x1bO5C", 4, pc_key(0x4D)},
      {"\x1bOb", 3, pc_key(0x50)},
      {"\x1b[H", 3, pc_key(0x47)},
      {"\x1b[F", 3, pc_key(0x4F)},
      {"\x1bOH", 3, pc_key(0x47)},
      {"\x1b[1;2F", 6, pc_key(0x4F)},
      // VT220 editing keys, also as rxvt sends them with modifiers
      {"\x1b[1~", 4, pc_key(0x47)},
      {"\x1b[7~", 4, pc_key(0x47)},
      {"\x1b[4~", 4, pc_key(0x4F)},
      {"\x1b[8~", 4, pc_key(0x4F)},
      {"\x1b[2~", 4, pc_key(0x52)},
      {"\x1b[3~", 4, pc_key(0x53)},
      {"\x1b[5~", 4, pc_key(0x49)},
      {"\x1b[6~", 4, pc_key(0x51)},
      {"\x1b[3;5~", 6, pc_key(0x53)},
      {"\x1b[5^", 4, pc_key(0x49)},
      {"\x1b[6$", 4, pc_key(0x51)},
      // function keys: xterm, VT220, the Linux console
      {"\x1bOP", 3, pc_key(0x3B)},
      {"\x1bOS", 3, pc_key(0x3E)},
      {"\x1b[1;2Q", 6, pc_key(0x3C)},
      {"\x1b[15~", 5, pc_key(0x3F)},
      {"\x1b[17~", 5, pc_key(0x40)},
      {"\x1b[21~", 5, pc_key(0x44)},
      {"\x1b[23~", 5, pc_key(0x85)},
      {"\x1b[24;5~", 7, pc_key(0x86)},
      {"\x1b[[A", 4, pc_key(0x3B)},
      {"\x1b[[E", 4, pc_key(0x3F)},
      {"\x1b[Z", 3, pc_key(0x0F)},
  };
  for (const Case& c : cases) expect_decoded(c, false);
}

TEST(DecodeKey, OrdinaryKeysAreOneByte) {
  const Case cases[] = {
      {"a", 1, "a"},
      {"\x03", 1, "\x03"},  // Ctrl+C is a key like any other
      {"\r", 1, "\r"},
      {"\x7f", 1, "\b"},         // Backspace as the PC sends it
      {"\xc3\xa4", 1, "\xc3"},   // one byte per key
      {"\0"s, 1, pc_key(0x03)},  // Ctrl+@
  };
  for (const Case& c : cases) expect_decoded(c, false);
}

TEST(DecodeKey, UnknownSequencesAreDroppedWhole) {
  const Case cases[] = {
      {"\x1b[9~", 4, ""},
      {"\x1b[27;5;13~", 10, ""},  // modifyOtherKeys
      {"\x1b[E", 3, ""},
      {"\x1bOM", 3, ""},  // keypad 5, keypad Enter
      {"\x1b[[Z", 4, ""},
      {"\x1bx", 2, ""},         // Alt+x
      {"\x1b[1\x1b[A", 3, ""},  // broken off by the next key
      {"\x1b[" + std::string(40, '1') + "~", 32, ""},
  };
  for (const Case& c : cases) expect_decoded(c, false);
}

TEST(DecodeKey, UnfinishedSequencesWaitThenEndAsOneKey) {
  // What a lone Escape or a cut sequence becomes once no more bytes came.
  const Case cases[] = {
      {"\x1b", 1, "\x1b"}, {"\x1b[", 2, ""},  {"\x1b[1;5", 5, ""},
      {"\x1bO", 2, ""},    {"\x1b[[", 3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_key(c.bytes, false).length, 0u) << testing::PrintToString(c.bytes);
    expect_decoded(c, true);
  }
}

TEST(DecodeKey, EscapeTwiceIsTwoEscapes) {
  EXPECT_EQ(decode_key("\x1b\x1b", false).key, "\x1b");
  EXPECT_EQ(decode_key("\x1b\x1b", false).length, 1u);
  EXPECT_EQ(decode_key("\x1b\x1b[A", false).length, 1u);
}

TEST(DecodeKey, KeysFollowingAKeyAreLeftForLater) {
  EXPECT_EQ(decode_key("\x1b[Aq", false).length, 3u);
  EXPECT_EQ(decode_key("q\x1b", false).length, 1u);
  EXPECT_EQ(decode_key("", true).length, 0u);
}

}  // namespace
}  // namespace tolka
