// The two tables on fixtures built here: what is counted, how each field is
// shown, and what is flagged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/area_conversion.h"
#include "convert/text_fields.h"
#include "show/definition_listing.h"
#include "show/message_base_listing.h"
#include "tools/adf_builder.h"

namespace tolka::show {
namespace {

using fixtures::AdfArea;

// The span points into the text and copies nothing, so it is good only while the text lives. A
// temporary made in the same call, as in the tests below, lasts until the whole expression is
// done; a span kept from one would dangle.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Serves both record types used here, since it needs just a range called bytes. Building the
// string from iterators keeps the zero bytes, where a C string would end at the first.
template <typename Record>
std::string as_text(const Record& record) {
  return std::string(record.bytes.begin(), record.bytes.end());
}

// BADMAIL is the odd one: passthru, without a group letter and without extra text. It shows as "-"
// and "yes" in the definitions and has no record in the converted file.
const std::vector<AdfArea> three_areas = {
    {"FIDONEWS", 'A', false, "C:\\MAIL\\FIDONEWS\\", "Weekly news"},
    {"BADMAIL", 0, true, "C:\\MAIL\\BAD\\", ""},
    {"LOCAL", 'C', false, "D:\\LOCAL\\", "Our own"},
};

// The message base file the converter writes for the areas that are not
// passthru, record by record.
std::string converted(std::vector<AdfArea> areas) {
  std::string file;
  MessageBaseRecord record;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    EchomailAreaRecord area = fixtures::area_record(areas[i]);
    // A passthru area writes no record, yet i still counts it, so record numbers and area numbers
    // drift apart: LOCAL becomes record 2 with area number 3.
    if (is_passthru(area)) continue;
    fill_message_base(area, static_cast<std::int32_t>(i + 1), record);
    file += as_text(record);
  }
  return file;
}

TEST(DefinitionListing, ShowsEveryCountedArea) {
  EXPECT_EQ(definition_listing(bytes_of(fixtures::adf_file(three_areas)), true),
            "3 areas counted; the list ends with the file.\n"
            "\n"
            "#  Area name  Group  Passthru  Path               Extra text\n"
            "1  FIDONEWS   A      no        C:\\MAIL\\FIDONEWS\\  Weekly news\n"
            "2  BADMAIL    -      yes       C:\\MAIL\\BAD\\\n"
            "3  LOCAL      C      no        D:\\LOCAL\\          Our own\n");
}

TEST(DefinitionListing, CountsLikeTheConverter) {
  std::vector<AdfArea> ended = three_areas;
  // The sixth member, 0, is the end mark that stops the list at record 4. Of the six records in
  // the file the last two come after it, which gives the "2 records after it".
  ended.push_back({"AFTER.END", 'A', false, "C:\\X\\", "", 0});
  ended.push_back({"NEVER.READ", 'A', false, "C:\\Y\\", ""});
  ended.push_back({"NEITHER", 'A', false, "C:\\Z\\", ""});
  // Two whole records of 1779 bytes and 200 bytes of the third, 3758 in all. The started record
  // still counts as an area.
  const std::string partial = fixtures::adf_file(three_areas).substr(0, 2 * 1779 + 200);
  struct Case {
    std::string file;
    std::string first_line;
    std::size_t rows;
  };
  const Case cases[] = {
      {"", "0 areas counted; the list ends with the file.\n", 0},
      {std::string(1779, '\0'), "0 areas counted; the list ends at record 1 (end mark 0).\n", 0},
      {fixtures::adf_file(ended),
       "3 areas counted; the list ends at record 4 (end mark 0), 2 records after it not read.\n",
       3},
      {partial,
       "3 areas counted; the list ends with the file.\n"
       "Record 3 is only 200 of 1779 bytes; the rest reads as 0.\n",
       3},
  };
  for (const Case& c : cases) {
    const std::string listing = definition_listing(bytes_of(c.file), false);
    EXPECT_EQ(listing.substr(0, c.first_line.size()), c.first_line);
    EXPECT_EQ(listing.find("AFTER.END"), std::string::npos);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n'));
    const std::size_t header_lines =
        static_cast<std::size_t>(std::count(c.first_line.begin(), c.first_line.end(), '\n'));
    // Rows come with two more lines, a blank one and the heading; without rows neither is printed.
    // For the partial file that is 2 + 2 + 3 = 7 lines.
    EXPECT_EQ(lines, c.rows == 0 ? header_lines : header_lines + 2 + c.rows) << listing;
  }
}

TEST(DefinitionListing, FlagsTooLongTextsAndGroupsOutsideAToZ) {
  EchomailAreaRecord area = fixtures::area_record({"NAME", 'a', false, "C:\\P\\", "x"});
  // Byte 0 of a text field is its length, so this claims 41 characters where 40 fit, although the
  // text is still NAME.
  area.field(echomail_area::area_name)[0] = 41;
  const std::string listing = definition_listing(bytes_of(as_text(area)), false);
  EXPECT_NE(listing.find("Problems"), std::string::npos) << listing;
  EXPECT_NE(listing.find("name: length 41 > 40; group a is not A-Z: index 0"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("1 area has problems"), std::string::npos) << listing;
}

TEST(MessageBaseListing, ShowsWhatTheConverterWrote) {
  EXPECT_EQ(message_base_listing(bytes_of(converted(three_areas)), true),
            "2 records.\n"
            "\n"
            "#  Area name  Short     Message path       Condition 1  Condition 2  Condition 3"
            "  Condition 4  Group  Area\n"
            "1  FIDONEWS   FIDONEWS  C:\\MAIL\\FIDONEWS\\  C@|CA        s50          s200"
            "         s200             0     1\n"
            "2  LOCAL      LOCAL     D:\\LOCAL\\          C@|CC        s50          s200"
            "         s200             2     3\n");
}

TEST(MessageBaseListing, FlagsEveryLengthByteLargerThanItsField) {
  std::string file = converted(three_areas);
  // Record 2: the short name (9 bytes) claims 9 characters, the message
  // path (41 bytes) claims 200, the extra text (51 bytes) claims 51.
  file[272 + 41] = 9;
  // 200 lies outside the range of a signed char, hence the cast; the byte stored is 0xC8.
  file[272 + 50] = static_cast<char>(200);
  file[272 + 203] = 51;
  file += std::string(100, '\0');  // a partial third record
  const std::string listing = message_base_listing(bytes_of(file), false);
  EXPECT_NE(listing.find("3 records.\nRecord 3 is only 100 of 272 bytes; the rest reads as 0.\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("short name: length 9 > 8; message path: length 200 > 40; "
                         "extra text: length 51 > 50"),
            std::string::npos)
      << listing;
  // The partial record does not add to this count: its length bytes are 0, whether held by the
  // file or filled in.
  EXPECT_NE(listing.find("1 record has a length byte larger than its field"), std::string::npos);
  // The texts are still shown, cut to their fields.
  EXPECT_NE(listing.find("LOCAL     "), std::string::npos);
}

TEST(Listings, ShowControlBytesAsCharactersNeverRaw) {
  // Escape sequences, a bell, a backspace and a DEL in an area's texts.
  const std::string hostile = "\x1B[2J\x07\x08\x7F\xB0";
  // The same text goes into the name, the path and the extra text. The area is not passthru, so
  // the converter writes a record for it and both listings have something to show.
  const std::vector<AdfArea> areas = {{hostile, 'B', false, "C:\\" + hostile + "\\", hostile}};
  struct Case {
    bool utf8;
    std::string shown;  // how the hostile text appears
  };
  const Case cases[] = {
      {true, "\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x97\x98\xE2\x8C\x82\xE2\x96\x91"},  // ←[2J•◘⌂░
      {false, "?[2J????"},
  };
  for (const Case& c : cases) {
    for (const std::string& listing :
         {definition_listing(bytes_of(fixtures::adf_file(areas)), c.utf8),
          message_base_listing(bytes_of(converted(areas)), c.utf8)}) {
      for (const char byte : listing) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
        // 0x20, though they belong in UTF-8 output.
        const auto value = static_cast<unsigned char>(byte);
        ASSERT_TRUE(value == '\n' || (value >= 0x20 && value != 0x7F && (c.utf8 || value < 0x80)))
            << "raw byte " << int{value} << " in\n"
            << listing;
      }
      EXPECT_NE(listing.find(c.shown), std::string::npos) << listing;
    }
  }
}

}  // namespace
}  // namespace tolka::show
