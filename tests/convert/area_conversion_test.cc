/*
 * Tests prepare_output_record, which fills a message base record from an echomail area record and
 * returns whether the area is written. area_record builds the source from a few named values, and
 * the expected fields are mostly spelled as raw bytes: a length byte, the characters, then any
 * filling. Since a run uses one buffer for area after area, some tests start from a buffer that
 * already holds other values, to show what is overwritten and what is left.
 */
#include "convert/area_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "convert/text_fields.h"
#include "tools/adf_builder.h"

namespace tolka {
namespace {

using fixtures::AdfArea;
using fixtures::area_record;

// Gives the whole field with its length byte and filling, so a comparison also covers the bytes
// behind the text.
std::string bytes_of(const MessageBaseRecord& record, RecordField field) {
  auto bytes = record.field(field);
  return std::string(bytes.begin(), bytes.end());
}

// Converts into a new record and drops the return value, for tests that look only at the bytes.
MessageBaseRecord converted(const AdfArea& area, std::int32_t number = 1) {
  EchomailAreaRecord record = area_record(area);
  MessageBaseRecord result;
  prepare_output_record(record, number, result);
  return result;
}

TEST(AreaConversion, GroupedAreaGetsShortNameConditionAndIndex) {
  const MessageBaseRecord record =
      converted({.name = "ECHO.AREA", .group_letter = 'C', .path = "C:\\MAIL\\ECHO\\"});
  // The literals are split after the length byte because a hex escape takes in every hex digit
  // that follows, and the E of ECHO or the C of C@ would become part of it.
  EXPECT_EQ(bytes_of(record, message_base::short_name), std::string("\x04"
                                                                    "ECHO    "));
  // Length 5 counts "C@|CC", whose last letter is the group; 15 blanks fill the field to 21 bytes.
  EXPECT_EQ(bytes_of(record, message_base::condition_1), std::string("\x05"
                                                                     "C@|CC") +
                                                             std::string(15, ' '));
  // The index counts from A, so C gives 2.
  EXPECT_EQ(record.byte(message_base::group_index), 2);
  EXPECT_EQ(bytes_of(record, message_base::condition_2), std::string("\x03"
                                                                     "s50") +
                                                             std::string(17, ' '));
  EXPECT_EQ(bytes_of(record, message_base::condition_3), std::string("\x04"
                                                                     "s200") +
                                                             std::string(16, ' '));
  EXPECT_EQ(bytes_of(record, message_base::condition_4),
            bytes_of(record, message_base::condition_3));
  EXPECT_EQ(record.u16(message_base::preset_word_1), 100);
  EXPECT_EQ(bytes_of(record, message_base::preset_flags), "\x62\x08");
  EXPECT_EQ(bytes_of(record, message_base::preset_bytes), std::string("\x01\x03\x05\x09"));
  // Compares the length byte, 0x0d for 13, and the 13 characters of the path; the bytes behind
  // them are not looked at here.
  EXPECT_EQ(bytes_of(record, message_base::message_path).substr(0, 14),
            std::string("\x0d"
                        "C:\\MAIL\\ECHO\\"));
}

TEST(AreaConversion, CopiesNameAndTextFieldsByteForByte) {
  const AdfArea area{.name = "FIDONEWS", .path = "C:\\F\\", .extra = "weekly"};
  EchomailAreaRecord source = area_record(area);
  // Offset 76 holds the length of the name and 77 to 84 hold FIDONEWS, so offset 96 lies behind
  // the text but inside the 41-byte field.
  source.bytes[76 + 20] = 0x7A;  // a byte behind the name's characters travels too
  MessageBaseRecord record;
  prepare_output_record(source, 1, record);
  EXPECT_EQ(bytes_of(record, message_base::area_name),
            std::string(source.bytes.begin() + 76, source.bytes.begin() + 117));
  EXPECT_EQ(bytes_of(record, message_base::extra_text),
            std::string(source.bytes.begin() + 174, source.bytes.begin() + 225));
}

TEST(AreaConversion, GroupLetterDecidesConditionAndIndex) {
  struct Case {
    char letter;
    std::string condition;
    int index;
  };
  // A to Z give 0 to 25. Everything else gives 0, so only the condition text tells such a letter
  // from group A.
  const Case cases[] = {
      {0, "C@|C@", 0},
      {'A', "C@|CA", 0},
      {'Z', "C@|CZ", 25},
      // Not a group: index 0 like an area without one, the letter still shown.
      {'c', "C@|Cc", 0},
      {'5', "C@|C5", 0},
      {'@', "C@|C@", 0},
  };
  for (const Case& c : cases) {
    EchomailAreaRecord area = area_record({.name = "X", .group_letter = c.letter});
    MessageBaseRecord record;
    // The previous area in the buffer had group K (index 10).
    record.set_byte(message_base::group_index, 10);
    // A conversion that skipped the index for areas without a group would leave the 10 and fail
    // the cases that expect 0.
    prepare_output_record(area, 1, record);
    EXPECT_EQ(text_of(record.field(message_base::condition_1)), c.condition) << int(c.letter);
    EXPECT_EQ(record.byte(message_base::group_index), c.index) << int(c.letter);
  }
}

// The conversion also writes to its source record: a group letter of 0 is replaced by '@' there,
// so the caller's area is changed after the call.
TEST(AreaConversion, AreaWithoutGroupIsMarkedAtSignInMemory) {
  EchomailAreaRecord area = area_record({.name = "X"});
  MessageBaseRecord record;
  prepare_output_record(area, 1, record);
  EXPECT_EQ(area.byte(echomail_area::group_letter), '@');
}

// Each text is longer than its field, and the length byte must give what was stored, not what was
// supplied: 40 of the path's 48 characters and 50 of the extra text's 56.
TEST(AreaConversion, OverlongTextsClaimNoMoreThanTheirFieldHolds) {
  const std::string long_path = "D:\\" + std::string(33, 'P') + "\\LONGNAME12\\";  // 48 characters
  const std::string long_extra(56, 'x');
  ASSERT_EQ(long_path.size(), 48u);
  const MessageBaseRecord record =
      converted({.name = std::string(40, 'N'), .path = long_path, .extra = long_extra});
  EXPECT_EQ(record.byte(message_base::message_path), 40);
  EXPECT_EQ(bytes_of(record, message_base::message_path).substr(1), long_path.substr(0, 40));
  EXPECT_EQ(record.byte(message_base::extra_text), 50);
  EXPECT_EQ(bytes_of(record, message_base::extra_text).substr(1), long_extra.substr(0, 50));
  // The first 40 characters of the path end in "\LON", so the short name has to come from the
  // longer source path. It is the last folder, LONGNAME12, cut to 8 characters.
  EXPECT_EQ(bytes_of(record, message_base::short_name), std::string("\x08"
                                                                    "LONGNAME"));
  EXPECT_EQ(record.byte(message_base::area_name), 40);
}

TEST(AreaConversion, MalformedLengthBytesAreLowered) {
  EchomailAreaRecord area = area_record({.name = "N", .path = "C:\\A\\"});
  // The field's first byte is its length; 200 is far more than the 40 characters the field has
  // room for.
  area.bytes[echomail_area::area_name.offset] = 200;
  MessageBaseRecord record;
  prepare_output_record(area, 1, record);
  for (const RecordField& field : message_base::fields) {
    if (field.form != FieldForm::text) continue;
    // One byte of the width is the length byte itself, hence width - 1. The loop goes through all
    // text fields of the output, not only the name.
    EXPECT_LE(record.bytes[field.offset], field.width - 1) << field.offset;
  }
}

TEST(AreaConversion, AreaNumberKeepsTheLow16Bits) {
  struct Case {
    std::int32_t n;
    std::uint16_t stored;
  };
  // The stored number is n modulo 65536: 65536 gives 0, and 200000 less three times 65536 (196608)
  // gives 3392.
  const Case cases[] = {{1, 1}, {65535, 65535}, {65536, 0}, {65537, 1}, {200000, 200000 - 196608}};
  for (const Case& c : cases) {
    EXPECT_EQ(converted({.name = "X"}, c.n).u16(message_base::area_number), c.stored) << c.n;
  }
}

// The area is passthru on purpose: a written area would set preset_word_2 to 1, and the last check
// would fail.
TEST(AreaConversion, BytesNoAreaWritesStayZero) {
  const MessageBaseRecord record = converted({.name = std::string(40, 'N'),
                                              .group_letter = 'B',
                                              .passthru = true,
                                              .path = "C:\\A\\",
                                              .extra = "E"});
  EXPECT_EQ(bytes_of(record, message_base::unused_1), std::string(22, '\0'));
  EXPECT_EQ(bytes_of(record, message_base::unused_2), std::string(11, '\0'));
  EXPECT_EQ(bytes_of(record, message_base::preset_word_2), std::string(2, '\0'));
}

// What a run does to its buffer for one area: only an area that is written
// sets preset_word_2 to 1; a passthru area is not written and leaves the
// buffer filled from it, with the preset_word_2 the areas before it left.
TEST(PrepareOutputRecord, OnlyAWrittenAreaSetsPresetWord2) {
  using namespace std::string_view_literals;
  struct Case {
    const char* what;
    bool after_a_written_area;
    bool passthru;
    bool written;
    std::string_view preset_word_2;
  };
  // The sv suffix keeps the zero bytes: a view made from a plain literal would stop at the first
  // one, so "\x01\x00" would have one byte and "\x00\x00" none. The word is stored low byte first,
  // so 01 00 is 1.
  const Case cases[] = {
      {"a written area", false, false, true, "\x01\x00"sv},
      {"a passthru area first", false, true, false, "\x00\x00"sv},
      {"a passthru area after a written one", true, true, false, "\x01\x00"sv},
      {"a written area after a written one", true, false, true, "\x01\x00"sv},
  };
  for (const Case& c : cases) {
    MessageBaseRecord record;
    // The earlier area differs in name, group and path, so anything left over from it would show
    // in the comparison below.
    if (c.after_a_written_area) {
      EchomailAreaRecord before =
          area_record({.name = "BEFORE", .group_letter = 'Z', .path = "D:\\OLD\\"});
      ASSERT_TRUE(prepare_output_record(before, 1, record)) << c.what;
    }
    EchomailAreaRecord area = area_record(
        {.name = "ECHO", .group_letter = 'C', .passthru = c.passthru, .path = "C:\\MAIL\\ECHO\\"});
    // Copied before any conversion, because the call can change its source; both conversions have
    // to start from the same bytes.
    EchomailAreaRecord area_for_fresh_buffer = area;
    MessageBaseRecord fresh;
    // The reference result: the same area and number converted into a buffer no other area has
    // used.
    prepare_output_record(area_for_fresh_buffer, 7, fresh);

    EXPECT_EQ(prepare_output_record(area, 7, record), c.written) << c.what;
    EXPECT_EQ(bytes_of(record, message_base::preset_word_2), c.preset_word_2) << c.what;
    // Every other byte comes from this area alone, whatever the buffer held.
    fresh.set_u16(message_base::preset_word_2, record.u16(message_base::preset_word_2));
    // preset_word_2 was copied across first because it may rightly differ: for a passthru area
    // after a written one the buffer holds 1 and the fresh record 0.
    EXPECT_EQ(record.bytes, fresh.bytes) << c.what;
    // Holds for passthru areas too: they are not written, but the buffer is still filled from
    // them.
    EXPECT_EQ(record.u16(message_base::area_number), 7) << c.what;
  }
}

}  // namespace
}  // namespace tolka
