// The two listings on fixtures built here: what is counted, how each field
// is shown (in the table and as JSON), and what is flagged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/text_fields.h"
#include "show/show_fixtures.h"

namespace tolka::show {
namespace {

using fixtures::AdfArea;

// The full tables; the 80-column ones have tests of their own.
const ListingStyle table_utf8{true, false, true};
const ListingStyle table_ascii{false, false, true};
// The first member, utf8, stays false here, yet JSON texts come out as UTF-8 all the same; the
// byte check in the last test allows for that.
const ListingStyle json{false, true};

const std::vector<AdfArea> three_areas = {
    {"FIDONEWS", 'A', false, "C:\\MAIL\\FIDONEWS\\", "Weekly news"},
    {"BADMAIL", 0, true, "C:\\MAIL\\BAD\\", ""},
    {"LOCAL", 'C', false, "D:\\LOCAL\\", "Our own"},
};

// A cell padded to its column's width.
std::string pad(std::string_view text, std::size_t width) {
  // The larger of the two widths is used because resizing to a smaller one would cut the text; a
  // text wider than its column is returned whole.
  std::string cell(text);
  cell.resize(std::max(width, text.size()), ' ');
  return cell;
}

// The widths come from the record's fields and the headings, not from the texts at hand, so short
// texts leave wide gaps. The Problems heading is there though no row has a problem.
TEST(DefinitionListing, ShowsEveryCountedAreaInColumnsAsWideAsTheFields) {
  // Name 40, group 5 ("Group"), passthru 8 ("Passthru"), path 48, extra text 56.
  const auto row = [](std::string_view n, std::string_view name, std::string_view group,
                      std::string_view passthru, std::string_view path, std::string_view extra) {
    std::string line = std::string(n) + "  " + pad(name, 40) + "  " + pad(group, 5) + "  " +
                       pad(passthru, 8) + "  " + pad(path, 48) + "  " + std::string(extra);
    // The table drops blanks at the end of a line. BADMAIL has no extra text, so its line ends
    // after the path, and the padding up to 48 columns must go too.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
  };
  const std::string heading = "#  " + pad("Area name", 40) + "  Group  Passthru  " +
                              pad("Path", 48) + "  " + pad("Extra text", 56) + "  Problems\n";
  EXPECT_EQ(listed(fixtures::adf_file(three_areas), Listing::definitions, table_utf8),
            "3 areas counted; the list ends with the file.\n"
            "\n" +
                heading + row("1", "FIDONEWS", "A", "no", "C:\\MAIL\\FIDONEWS\\", "Weekly news") +
                row("2", "BADMAIL", "-", "yes", "C:\\MAIL\\BAD\\", "") +
                row("3", "LOCAL", "C", "no", "D:\\LOCAL\\", "Our own"));
}

TEST(DefinitionListing, CountsLikeTheConverter) {
  std::vector<AdfArea> ended = three_areas;
  ended.push_back({"AFTER.END", 'A', false, "C:\\X\\", "", 0});
  ended.push_back({"NEVER.READ", 'A', false, "C:\\Y\\", ""});
  ended.push_back({"NEITHER", 'A', false, "C:\\Z\\", ""});
  const std::string partial = fixtures::adf_file(three_areas).substr(0, 2 * 1779 + 200);
  struct Case {
    std::string file;
    std::string first_lines;
    std::size_t rows;
  };
  // The notes above the table are wrapped: with "read." the sentence in the third case would take
  // 85 columns, so it breaks and the case has two header lines.
  const Case cases[] = {
      {"", "0 areas counted; the list ends with the file.\n", 0},
      {std::string(1779, '\0'), "0 areas counted; the list ends at record 1 (end mark 0).\n", 0},
      {fixtures::adf_file(ended),
       "3 areas counted; the list ends at record 4 (end mark 0), 2 records after it not\n"
       "read.\n",
       3},
      {partial,
       "3 areas counted; the list ends with the file.\n"
       "Record 3 is only 200 of 1779 bytes; the rest reads as 0.\n",
       3},
  };
  for (const Case& c : cases) {
    const std::string listing = listed(c.file, Listing::definitions, table_ascii);
    EXPECT_EQ(listing.substr(0, c.first_lines.size()), c.first_lines);
    EXPECT_EQ(listing.find("AFTER.END"), std::string::npos);
    const std::size_t header_lines = lines_of(c.first_lines).size();
    // Rows add a blank line and the heading. The partial record is itself a problem, and a table
    // with problems has three more lines: 2 + 2 + 3 + 3 = 10 for that file, against 2 + 2 + 3 = 7
    // for the one with an end mark.
    EXPECT_EQ(lines_of(listing).size(),
              c.rows == 0 ? header_lines : header_lines + 2 + c.rows + (c.file == partial ? 3 : 0))
        << listing;
    // JSON has neither notes nor heading, just one line for each counted area, so a list without
    // areas gives no lines.
    const std::string json_lines = listed(c.file, Listing::definitions, json);
    EXPECT_EQ(lines_of(json_lines).size(), c.rows) << json_lines;
  }
}

TEST(DefinitionListing, FlagsTooLongTextsGroupsOutsideAToZAndMissingBytes) {
  EchomailAreaRecord area = fixtures::area_record({"NAME", 'a', false, "C:\\P\\", "x"});
  area.field(echomail_area::area_name)[0] = 41;
  // Cutting the record at 1000 of its 1779 bytes leaves the texts checked here whole and adds a
  // third problem to the length byte and the group letter.
  const std::string file = as_text(area).substr(0, 1000);
  const std::string listing = listed(file, Listing::definitions, table_ascii);
  EXPECT_NE(listing.find("name: length 41 > 40; group a is not A-Z: index 0; only 1000 of 1779 "
                         "bytes; the rest reads as 0"),
            std::string::npos)
      << listing;
  // The line end before the 1 ties the match to the start of a line, so that a count such as 11
  // would not pass.
  EXPECT_NE(listing.find("\n1 area has problems"), std::string::npos) << listing;
  // The text is cut to the field: "NAME" and the 36 zero bytes after it.
  std::string zeros;
  for (int i = 0; i < 36; ++i) zeros += "\\u0000";
  // Each problem is an array element of its own here, where the table joins them with "; ". The
  // group letter is given as it stands in the record, beside the problem that names it.
  EXPECT_EQ(listed(file, Listing::definitions, json),
            "{\"record\":1,\"area_name\":\"NAME" + zeros +
                "\",\"group_letter\":\"a\",\"passthru\":false,"
                "\"area_path\":\"C:\\\\P\\\\\",\"extra_text\":\"x\",\"problems\":[\"name: length "
                "41 > 40\",\"group a is not A-Z: index 0\",\"only 1000 of 1779 bytes; the rest "
                "reads as 0\"]}\n");
}

TEST(MessageBaseListing, ShowsWhatTheConverterWrote) {
  // Name 40, short name 8, path 40, conditions 20 each, extra text 50,
  // group 5, area 5.
  const auto row = [](std::string_view n, std::string_view name, std::string_view short_name,
                      std::string_view path, std::string_view condition_1, std::string_view extra,
                      std::string_view group, std::string_view area) {
    // Group and area are right-aligned, so the caller passes them padded on the left, five columns
    // wide. The area is the last text of the line, hence it brings the line end along.
    return std::string(n) + "  " + pad(name, 40) + "  " + pad(short_name, 8) + "  " +
           pad(path, 40) + "  " + pad(condition_1, 20) + "  " + pad("s50", 20) + "  " +
           pad("s200", 20) + "  " + pad("s200", 20) + "  " + pad(extra, 50) + "  " +
           std::string(group) + "  " + std::string(area);
  };
  const std::string heading = "#  " + pad("Area name", 40) + "  " + pad("Short", 8) + "  " +
                              pad("Message path", 40) + "  " + pad("Condition 1", 20) + "  " +
                              pad("Condition 2", 20) + "  " + pad("Condition 3", 20) + "  " +
                              pad("Condition 4", 20) + "  " + pad("Extra text", 50) +
                              "  Group   Area  Problems\n";
  // BADMAIL is passthru and has no row, but its number is used up: LOCAL is record 2 with area 3.
  // Groups are shown as indexes from A = 0, so C gives 2.
  EXPECT_EQ(listed(converted(three_areas), Listing::message_bases, table_utf8),
            "2 records.\n"
            "\n" +
                heading +
                row("1", "FIDONEWS", "FIDONEWS", "C:\\MAIL\\FIDONEWS\\", "C@|CA", "Weekly news",
                    "    0", "    1\n") +
                row("2", "LOCAL", "LOCAL", "D:\\LOCAL\\", "C@|CC", "Our own", "    2", "    3\n"));
}

TEST(MessageBaseListing, JsonDecodesEveryField) {
  // Converted alone, LOCAL is the first area and gets number 1, not the 3 it has in the full list.
  // The problems member is written even when it is empty.
  EXPECT_EQ(listed(converted({three_areas[2]}), Listing::message_bases, json),
            "{\"record\":1,\"area_name\":\"LOCAL\",\"short_name\":\"LOCAL\","
            "\"message_path\":\"D:\\\\LOCAL\\\\\",\"condition_1\":\"C@|CC\","
            "\"condition_2\":\"s50\",\"condition_3\":\"s200\",\"condition_4\":\"s200\","
            "\"preset_word_1\":100,\"preset_flags\":[98,8],\"preset_word_2\":1,"
            "\"extra_text\":\"Our own\",\"preset_bytes\":[1,3,5,9],\"group_index\":2,"
            "\"area_number\":1,\"problems\":[]}\n");
}

TEST(MessageBaseListing, FlagsEveryLengthByteLargerThanItsFieldAndMissingBytes) {
  std::string file = converted(three_areas);
  // Record 2: the short name (9 bytes) claims 9 characters, the message
  // path (41 bytes) claims 200, the extra text (51 bytes) claims 51.
  file[272 + 41] = 9;
  file[272 + 50] = static_cast<char>(200);
  file[272 + 203] = 51;
  file += std::string(100, '\0');  // a partial third record
  const std::string listing = listed(file, Listing::message_bases, table_ascii);
  EXPECT_NE(listing.find("3 records.\nRecord 3 is only 100 of 272 bytes; the rest reads as 0.\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("short name: length 9 > 8; message path: length 200 > 40; "
                         "extra text: length 51 > 50\n"),
            std::string::npos)
      << listing;
  // The missing bytes are told twice: in the note above the table and as a problem in the record's
  // own row.
  EXPECT_NE(listing.find("only 100 of 272 bytes; the rest reads as 0\n"), std::string::npos);
  // Records 2 and 3 count: one for its length bytes, the other for its missing bytes.
  EXPECT_NE(listing.find("\n2 records have problems"), std::string::npos) << listing;
  // The texts are still shown, cut to their fields.
  EXPECT_NE(listing.find("LOCAL     "), std::string::npos);
  const std::vector<std::string> json_lines = lines_of(listed(file, Listing::message_bases, json));
  ASSERT_EQ(json_lines.size(), 3u);
  EXPECT_NE(json_lines[1].find("\"problems\":[\"short name: length 9 > 8\",\"message path: "
                               "length 200 > 40\",\"extra text: length 51 > 50\"]"),
            std::string::npos)
      << json_lines[1];
  // The third record reads as zero bytes throughout, so its name has length 0 and is empty.
  EXPECT_NE(json_lines[2].find("\"record\":3,\"area_name\":\"\""), std::string::npos);
}

TEST(Listings, ShowControlBytesAsCharactersNeverRaw) {
  // Escape sequences, a bell, a backspace and a DEL in an area's texts.
  const std::string hostile = "\x1B[2J\x07\x08\x7F\xB0";
  // A group letter outside A-Z is flagged by name, 0xBE as a DOS character:
  // in ASCII a "?", never the raw byte or the bytes of UTF-8.
  const std::vector<AdfArea> areas = {{hostile, 'B', false, "C:\\" + hostile + "\\", hostile},
                                      {"GROUPED", '\xBE', false, "C:\\G\\", ""}};
  testing::MemoryFileSystem files;
  files.files["ADF\\DBRIDGE.ADF"] = fixtures::adf_file(areas);
  // The file in place has another group and path for the first area and lacks GROUPED, so the
  // preview finds changes and ends with status 1.
  files.files["RG\\MBASES.DAT"] = converted({{hostile, 'C', false, "C:\\", hostile}});
  struct Case {
    ListingStyle style;
    std::string shown;  // how the hostile text appears
  };
  const Case cases[] = {
      {table_utf8, "\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x97\x98\xE2\x8C\x82\xE2\x96\x91"},  // ←[2J•◘⌂░
      {table_ascii, "?[2J????"},
      {json, "\\u001b[2J\\u0007\\b\\u007f\xE2\x96\x91"},
  };
  for (const Case& c : cases) {
    // The preview runs through the command line, so the style is translated to its option; the
    // other two listings take it as it is.
    const std::string charset = c.style.json ? "--json" : c.style.utf8 ? "--utf8" : "--ascii";
    const std::vector<std::string> arguments = {charset, "--long", "--preview", "adf", "rg"};
    const ShowRun preview = run_show_on(files, arguments);
    ASSERT_EQ(preview.exit_status, 1) << preview.errors;
    for (const std::string& listing :
         {listed(fixtures::adf_file(areas), Listing::definitions, c.style),
          listed(converted(areas), Listing::message_bases, c.style), preview.output}) {
      for (const char byte : listing) {
        const auto value = static_cast<unsigned char>(byte);
        // Bytes from 0x80 up are allowed for UTF-8 tables and JSON, and refused for ASCII, where a
        // DOS character must become "?".
        const bool safe_byte =
            value >= 0x20 && value != 0x7F && (c.style.utf8 || c.style.json || value < 0x80);
        ASSERT_TRUE(value == '\n' || safe_byte) << "raw byte " << int{value} << " in\n" << listing;
      }
      EXPECT_NE(listing.find(c.shown), std::string::npos) << listing;
    }
  }
  const std::string ascii_table =
      listed(fixtures::adf_file(areas), Listing::definitions, table_ascii);
  EXPECT_NE(ascii_table.find("group ? is not A-Z: index 0"), std::string::npos) << ascii_table;
  // One byte, two outcomes: 0xBE is ╛ in the DOS character set, E2 95 9B in UTF-8, and has no
  // ASCII form.
  const std::string utf8_table =
      listed(fixtures::adf_file(areas), Listing::definitions, table_utf8);
  EXPECT_NE(utf8_table.find("group \xE2\x95\x9B is not A-Z: index 0"), std::string::npos)
      << utf8_table;
}

}  // namespace
}  // namespace tolka::show
