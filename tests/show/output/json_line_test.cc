/*
 * Checks the writer of JSON lines, which adds members one by one to the caller's string until
 * end() closes the object and its line. One test takes DOS texts through the escaping, the other
 * puts the different kinds of value into a single object.
 */
#include "show/output/json_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tolka::show {
namespace {

TEST(JsonLine, DosTextsKeepEveryByteAsValidUtf8) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  // Bytes from 0x80 up are read as DOS characters and may grow: 0x80 becomes Ç, C3 87, and 0xB0
  // becomes ░, E2 96 91.
  const Case cases[] = {
      {"FIDONEWS", "\"FIDONEWS\""},
      {"C:\\MAIL\\", "\"C:\\\\MAIL\\\\\""},                               // backslashes doubled
      {"say \"hi\"", "\"say \\\"hi\\\"\""},                               // quotes escaped
      {std::string("\0\x01\x1B[2J", 6), "\"\\u0000\\u0001\\u001b[2J\""},  // control bytes by number
      {"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
      {"\x7F", "\"\\u007f\""},
      {"\x80\x9B\xB0\xE1\xFF",
       "\"\xC3\x87\xC2\xA2\xE2\x96\x91\xC3\x9F\xC2\xA0\""},  // Ç¢░ß and NBSP
  };
  for (const Case& c : cases) {
    std::string out;
    JsonLine line(out);
    line.dos_text("t", c.bytes);
    line.end();
    EXPECT_EQ(out, "{\"t\":" + c.json + "}\n") << c.bytes;
  }
}

TEST(JsonLine, BuildsOneObjectPerLine) {
  std::string out;
  JsonLine line(out);
  line.number("record", 12);
  line.dos_text("name", "A\xB0");
  line.null("group");
  line.boolean("passthru", false);
  const std::array<std::uint8_t, 4> presets = {1, 3, 5, 9};
  line.numbers("presets", presets);
  const std::array<std::string_view, 2> notes = {"name: length 41 > 40", "say \"x\""};
  line.texts("problems", notes);
  // An empty list still writes its member, as [].
  line.texts("none", std::span<const std::string_view>());
  line.end();
  EXPECT_EQ(out,
            "{\"record\":12,\"name\":\"A\xE2\x96\x91\",\"group\":null,\"passthru\":false,"
            "\"presets\":[1,3,5,9],\"problems\":[\"name: length 41 > 40\",\"say \\\"x\\\"\"],"
            "\"none\":[]}\n");
}

}  // namespace
}  // namespace tolka::show
