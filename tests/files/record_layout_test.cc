/*
 * Pins record fields to fixed byte offsets, since the records are exchanged as raw bytes: integers
 * are stored low byte first, and a field is a view into the record, not a copy.
 */
#include <gtest/gtest.h>

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"

namespace tolka {
namespace {

TEST(RecordLayout, IntegersAreLittleEndianByteByByte) {
  MessageBaseRecord record;
  record.bytes.fill(0xEE);
  record.set_u16(message_base::area_number, 0x1234);
  EXPECT_EQ(record.bytes[259], 0x34);
  EXPECT_EQ(record.bytes[260], 0x12);
  // Canary: nothing around the field changed.
  EXPECT_EQ(record.bytes[258], 0xEE);
  EXPECT_EQ(record.bytes[261], 0xEE);
  EXPECT_EQ(record.u16(message_base::area_number), 0x1234);
}

TEST(RecordLayout, FieldsViewTheirOwnBytes) {
  EchomailAreaRecord area;
  auto path = area.field(echomail_area::area_path);
  EXPECT_EQ(path.size(), 49u);
  EXPECT_EQ(path.data(), area.bytes.data() + 120);
  // Only the field's end is checked, one past byte 230.
  auto extra = area.field(echomail_area::extra_text);
  EXPECT_EQ(extra.data() + extra.size(), area.bytes.data() + 231);
}

}  // namespace
}  // namespace tolka
