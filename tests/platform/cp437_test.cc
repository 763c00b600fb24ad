/*
 * Checks both forms of cp437_display_text: UTF-8 glyphs when the flag is true, plain ASCII when it
 * is false. Bytes from 0x80 up are compared with iconv and control bytes with a table of glyphs,
 * then a string of all 256 byte values shows that neither form lets a control byte through.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

namespace tolka {
namespace {

// glibc's own CP437 converter, as the reference for the upper half.
std::string iconv_cp437_to_utf8(char byte) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  // UpperHalfMatchesIconv skips on the start of this text, so the two must change together.
  if (converter == reinterpret_cast<iconv_t>(-1))
    return "(no converter: " + std::to_string(errno) + ")";
  char in[1] = {byte};
  char out[8] = {};
  char* in_at = in;
  char* out_at = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return "(not converted)";
  // iconv has moved out_at past what it wrote: 0x80 becomes C3 87, so two bytes are returned.
  return std::string(out, out_at);
}

TEST(Cp437, UpperHalfMatchesIconv) {
  // glibc's converters are modules of the host's own C library: a cross
  // build's tests run without them unless the target's libc6 is installed.
  if (iconv_cp437_to_utf8('\x80').starts_with("(no converter")) {
    GTEST_SKIP() << "glibc's CP437 converter is not installed for this architecture";
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(cp437_display_text(one, true), iconv_cp437_to_utf8(one[0])) << "byte " << byte;
  }
}

TEST(Cp437, ControlBytesShowAsTheirGlyphs) {
  struct Case {
    std::string bytes;
    const char* utf8;
  };
  // The zero byte is built by count, since a "\0" literal would give an empty string.
  const Case cases[] = {
      {std::string(1, '\0'), " "}, {"\x01", "\u263A"}, {"\x07", "\u2022"},
      {"\x0a", "\u25D9"},          {"\x0d", "\u266A"}, {"\x1b", "\u2190"},
      {"\x1f", "\u25BC"},          {"\x7f", "\u2302"}, {"\x1b[2J", "\u2190[2J"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_display_text(c.bytes, true), c.utf8);
}

TEST(Cp437, NoControlByteSurvivesEitherForm) {
  std::string every_byte;
  for (int byte = 0; byte <= 0xFF; ++byte) every_byte += static_cast<char>(byte);
  for (const bool utf8 : {true, false}) {
    const std::string shown = cp437_display_text(every_byte, utf8);
    for (const char c : shown) {
      // Where char is signed, a UTF-8 byte such as 0xE2 would be negative and count as below 0x20.
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "utf8 " << utf8 << " byte " << int(byte);
      if (!utf8) {
        EXPECT_LT(byte, 0x80);
      }
    }
  }
  EXPECT_EQ(cp437_display_text("A\x1b\x80z", false), "A??z");
}

}  // namespace
}  // namespace tolka
