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

inline constexpr RecordField area_name{0, 41};
inline constexpr RecordField short_name{41, 9};
inline constexpr RecordField message_path{50, 41};
inline constexpr RecordField condition_1{91, 21};
inline constexpr RecordField condition_2{112, 21};
inline constexpr RecordField condition_3{133, 21};
inline constexpr RecordField condition_4{154, 21};
inline constexpr RecordField preset_word_1{175, 2};
inline constexpr RecordField unused_1{177, 22};
inline constexpr RecordField preset_flags{199, 2};
inline constexpr RecordField preset_word_2{201, 2};
inline constexpr RecordField extra_text{203, 51};
inline constexpr RecordField preset_bytes{254, 4};
inline constexpr RecordField group_index{258, 1};
inline constexpr RecordField area_number{259, 2};
inline constexpr RecordField unused_2{261, 11};

static_assert(tiles_record({area_name, short_name, message_path, condition_1, condition_2,
                            condition_3, condition_4, preset_word_1, unused_1, preset_flags,
                            preset_word_2, extra_text, preset_bytes, group_index, area_number,
                            unused_2},
                           record_size));

// The length-prefixed text fields, for checks that each length byte fits.
inline constexpr RecordField text_fields[] = {area_name,   short_name,  message_path, condition_1,
                                              condition_2, condition_3, condition_4,  extra_text};
}  // namespace message_base

struct MessageBaseRecord : RecordBytes<message_base::record_size> {};
static_assert(sizeof(MessageBaseRecord) == 272);

}  // namespace tolka
