// One record of the BBS's message base area file MBASES.DAT: 272 bytes, no
// header, record n at (n - 1) * 272, integers 16-bit little-endian. Bytes the
// conversion never writes stay 0.
//
//   0 area_name (41)      41 short_name (9)      50 message_path (41)
//  91 condition_1 (21)   112 condition_2 (21)   133 condition_3 (21)
// 154 condition_4 (21)   175 preset_word_1 (2)  199 preset_flags (2)
// 201 preset_word_2 (2)  203 extra_text (51)    254 preset_bytes (4)
// 258 group_index (1)    259 area_number (2)
#pragma once

#include "files/record_field.h"

namespace tolka {

namespace message_base {
inline constexpr std::size_t record_size = 272;

using enum FieldForm;
// clang-format off
inline constexpr RecordField area_name    {  0, 41, text,   "name",          "area_name"};
inline constexpr RecordField short_name   { 41,  9, text,   "short name",    "short_name"};
inline constexpr RecordField message_path { 50, 41, text,   "message path",  "message_path"};
inline constexpr RecordField condition_1  { 91, 21, text,   "condition 1",   "condition_1"};
inline constexpr RecordField condition_2  {112, 21, text,   "condition 2",   "condition_2"};
inline constexpr RecordField condition_3  {133, 21, text,   "condition 3",   "condition_3"};
inline constexpr RecordField condition_4  {154, 21, text,   "condition 4",   "condition_4"};
inline constexpr RecordField preset_word_1{175,  2, word,   "preset word 1", "preset_word_1"};
inline constexpr RecordField unused_1     {177, 22, unused, "bytes 177-198", "unused_1"};
inline constexpr RecordField preset_flags {199,  2, bytes,  "preset flags",  "preset_flags"};
inline constexpr RecordField preset_word_2{201,  2, word,   "preset word 2", "preset_word_2"};
inline constexpr RecordField extra_text   {203, 51, text,   "extra text",    "extra_text"};
inline constexpr RecordField preset_bytes {254,  4, bytes,  "preset bytes",  "preset_bytes"};
inline constexpr RecordField group_index  {258,  1, byte,   "group index",   "group_index"};
inline constexpr RecordField area_number  {259,  2, word,   "area number",   "area_number"};
inline constexpr RecordField unused_2     {261, 11, unused, "bytes 261-271", "unused_2"};
// clang-format on

// Every field in record order: a walk over them misses no byte.
inline constexpr RecordField fields[] = {area_name,    short_name,   message_path,  condition_1,
                                         condition_2,  condition_3,  condition_4,   preset_word_1,
                                         unused_1,     preset_flags, preset_word_2, extra_text,
                                         preset_bytes, group_index,  area_number,   unused_2};
static_assert(tiles_record(fields, record_size));
}  // namespace message_base

struct MessageBaseRecord : RecordBytes<message_base::record_size> {};
static_assert(sizeof(MessageBaseRecord) == 272);

}  // namespace tolka
