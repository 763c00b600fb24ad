// Message base records checked against images typed out by hand from the
// record's layout, byte by byte: nothing here is computed from the code's
// own offsets, widths or values, so a field that moves, a width that
// changes or a fixed value that differs fails here even when every list in
// the code agrees with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "convert/area_conversion.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

#ifndef TOLKA_SOURCE_DIR
#error "TOLKA_SOURCE_DIR must name the source tree"
#endif

namespace tolka {
namespace {

// Bytes from hex pairs, blanks between them or not; "00(32)" is 32 bytes 0.
std::string from_hex(std::string_view hex) {
  std::string bytes;
  std::size_t i = 0;
  while (i < hex.size()) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    const char byte = static_cast<char>(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16));
    i += 2;
    std::size_t repeat = 1;
    if (i < hex.size() && hex[i] == '(') {
      const std::size_t close = hex.find(')', i);
      repeat = std::stoul(std::string(hex.substr(i + 1, close - i - 1)));
      i = close + 1;
    }
    bytes.append(repeat, byte);
  }
  return bytes;
}

// Where two records first differ, for the failure message.
std::string first_difference(const std::string& got, const std::string& want) {
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    if (got[i] != want[i]) {
      return "byte " + std::to_string(i) + " is " +
             std::to_string(static_cast<unsigned char>(got[i])) + ", not " +
             std::to_string(static_cast<unsigned char>(want[i]));
    }
  }
  return got.size() == want.size() ? "none" : "the sizes";
}

// Each image field by field, in record order: area name (41), short name
// (9), message path (41), conditions 1 to 4 (21 each), preset word 1 (2),
// 22 unused, preset flags (2), preset word 2 (2), extra text (51), preset
// bytes (4), group index (1), area number (2), 11 unused.
const std::string fidonews = from_hex(
    "08 46 49 44 4F 4E 45 57 53 00(32)"                                     // FIDONEWS
    "08 46 49 44 4F 4E 45 57 53"                                            // FIDONEWS
    "16 43 3A 5C 4D 41 49 4C 5C 45 43 48 4F 5C 46 49 44 4F 4E 45 57 53 5C"  // "C:\MAIL\ECHO\FIDONEWS\"
                                                                            // .
    "00(18)"
    "05 43 40 7C 43 41 20(15)"  // C@|CA
    "03 73 35 30 20(17)"        // s50
    "04 73 32 30 30 20(16)"     // s200
    "04 73 32 30 30 20(16)"     // s200
    "64 00"                     // 100
    "00(22)"
    "62 08"
    "01 00"
    "0F 46 69 64 6F 4E 65 77 73 20 77 65 65 6B 6C 79 00(35)"  // FidoNews weekly
    "01 03 05 09"
    "00"     // group A
    "01 00"  // area 1
    "00(11)");

const std::string local_echo = from_hex(
    "0A 4C 4F 43 41 4C 2E 45 43 48 4F 00(30)"              // LOCAL.ECHO
    "05 4C 4F 43 41 4C 20 20 20"                           // LOCAL, blank-filled
    "0E 43 3A 5C 4D 41 49 4C 5C 4C 4F 43 41 4C 5C 00(26)"  // "C:\MAIL\LOCAL\"
    "05 43 40 7C 43 40 20(15)"                             // C@|C@: no group
    "03 73 35 30 20(17)"
    "04 73 32 30 30 20(16)"
    "04 73 32 30 30 20(16)"
    "64 00"
    "00(22)"
    "62 08"
    "01 00"
    "0D 4F 75 72 20 6F 77 6E 20 75 73 65 72 73 00(37)"  // Our own users
    "01 03 05 09"
    "00"
    "06 00"  // area 6
    "00(11)");

// A path of 45 characters: the message path keeps 40 of them, the short
// name 8 of its last folder.
const std::string electronics = from_hex(
    "0B 45 4C 45 43 54 52 4F 4E 49 43 53 00(29)"                               // ELECTRONICS
    "08 45 4C 45 43 54 52 4F 4E"                                               // ELECTRON
    "28 44 3A 5C 4D 53 47 42 41 53 45 5C 41 52 45 41 53 5C 48 4F 42 42 59 5C"  // "D:\MSGBASE\AREAS\HOBBY\"
                                                                               // .
    "45 4C 45 43 54 52 4F 4E 49 43 53 2E 41 4E 44 2E 52"  // ELECTRONICS.AND.R
    "05 43 40 7C 43 44 20(15)"                            // C@|CD
    "03 73 35 30 20(17)"
    "04 73 32 30 30 20(16)"
    "04 73 32 30 30 20(16)"
    "64 00"
    "00(22)"
    "62 08"
    "01 00"
    "29 41 20 70 61 74 68 20 6C 6F 6E 67 65 72 20 74 68 61 6E 20 74 68 65 20 6D 65"  // A path ...
    "73 73 61 67 65 20 62 61 73 65 20 68 6F 6C 64 73 00(9)"  // ... message base holds
    "01 03 05 09"
    "03"     // group D
    "09 00"  // area 9
    "00(11)");

// Group Z, an empty extra text, and an area number past 65535 (66051 is
// 0x10203): its low 16 bits, low byte first.
const std::string net_mail = from_hex(
    "08 4E 45 54 2E 4D 41 49 4C 00(32)"              // NET.MAIL
    "04 4D 41 49 4C 20 20 20 20"                     // MAIL, blank-filled
    "0C 43 3A 5C 4E 45 54 5C 4D 41 49 4C 5C 00(28)"  // "C:\NET\MAIL\"
    "05 43 40 7C 43 5A 20(15)"                       // C@|CZ
    "03 73 35 30 20(17)"
    "04 73 32 30 30 20(16)"
    "04 73 32 30 30 20(16)"
    "64 00"
    "00(22)"
    "62 08"
    "01 00"
    "00(51)"
    "01 03 05 09"
    "19"     // group Z
    "03 02"  // area 66051
    "00(11)");

std::string written_for(const fixtures::AdfArea& area, std::int32_t n) {
  EchomailAreaRecord definition = fixtures::area_record(area);
  MessageBaseRecord record;
  // Whatever an earlier area left in the buffer is overwritten.
  record.bytes.fill(0);
  EXPECT_TRUE(prepare_output_record(definition, n, record));
  return std::string(record.bytes.begin(), record.bytes.end());
}

TEST(RecordImages, TheImagesAreWholeRecords) {
  for (const std::string* image : {&fidonews, &local_echo, &electronics, &net_mail}) {
    EXPECT_EQ(image->size(), 272u);
  }
}

TEST(RecordImages, TheConversionWritesTheTypedBytes) {
  const std::vector<fixtures::AdfArea> sample = fixtures::sample_areas();
  struct Case {
    fixtures::AdfArea area;
    std::int32_t n;
    const std::string& image;
  };
  const Case cases[] = {
      {sample[0], 1, fidonews},
      {sample[5], 6, local_echo},
      {sample[8], 9, electronics},
      {{"NET.MAIL", 'Z', false, "C:\\NET\\MAIL\\", ""}, 66051, net_mail},
  };
  for (const Case& c : cases) {
    const std::string written = written_for(c.area, c.n);
    EXPECT_TRUE(written == c.image) << c.area.name << ": " << first_difference(written, c.image);
  }
}

TEST(RecordImages, TheCheckedInSampleHoldsTheTypedRecords) {
  const std::string sample = testing::read_file(std::filesystem::path(TOLKA_SOURCE_DIR) / "tests" /
                                                "sample" / "MBASES.DAT");
  ASSERT_EQ(sample.size(), 9u * 272u);
  struct Case {
    std::size_t record;
    const std::string& image;
  };
  for (const Case& c : {Case{1, fidonews}, Case{5, local_echo}, Case{7, electronics}}) {
    const std::string record = sample.substr((c.record - 1) * 272, 272);
    EXPECT_TRUE(record == c.image)
        << "record " << c.record << ": " << first_difference(record, c.image);
  }
}

}  // namespace
}  // namespace tolka
