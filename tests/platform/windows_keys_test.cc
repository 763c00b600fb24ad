#include <gtest/gtest.h>

#include "platform/windows/windows_console.h"

namespace tolka {
namespace {

int scan_code = 0;
int next_scan_code() { return scan_code; }

TEST(WindowsKeys, ExtendedKeyPrefixesBecomeTheZeroByte) {
  struct Case {
    int first;
    int second;  // served to the decoder when it asks for a second code
    std::string key;
  };
  const Case cases[] = {
      {'a', 0, "a"},
      {27, 0, "\x1b"},
      {3, 0, "\x03"},  // Ctrl+C is a key, not the end of the run
      {0xE4, 0, "\xE4"},
      {0, 0x3B, std::string("\0\x3B", 2)},     // F1
      {0xE0, 0x48, std::string("\0\x48", 2)},  // the arrow keys' own prefix
  };
  for (const Case& c : cases) {
    scan_code = c.second;
    EXPECT_EQ(key_from_getch(c.first, next_scan_code), c.key) << c.first;
  }
}

}  // namespace
}  // namespace tolka
