// One record of the mailer's area definition file DBRIDGE.ADF: 1779 bytes, no
// header, record n at (n - 1) * 1779. Only six fields are used; the rest of
// the record is carried along and ignored.
//
//   0 end_mark (1)      76 area_name (41)     117 group_letter (1)
// 119 passthru_flag (1) 120 area_path (49)    174 extra_text (57)
#pragma once

#include "files/record_field.h"

namespace tolka {

namespace echomail_area {
inline constexpr std::size_t record_size = 1779;

inline constexpr RecordField end_mark{0, 1};  // 0: the list ended before this record
inline constexpr RecordField unused_1{1, 75};
inline constexpr RecordField area_name{76, 41};     // length-prefixed, up to 40 characters
inline constexpr RecordField group_letter{117, 1};  // 0 for none, else "A" to "Z"
inline constexpr RecordField unused_2{118, 1};
inline constexpr RecordField passthru_flag{119, 1};  // "F": converted; else passthru
inline constexpr RecordField area_path{120, 49};     // length-prefixed DOS path ending in "\"
inline constexpr RecordField unused_3{169, 5};
inline constexpr RecordField extra_text{174, 57};  // length-prefixed, up to 56 characters
inline constexpr RecordField unused_4{231, 1548};

static_assert(tiles_record({end_mark, unused_1, area_name, group_letter, unused_2, passthru_flag,
                            area_path, unused_3, extra_text, unused_4},
                           record_size));
}  // namespace echomail_area

struct EchomailAreaRecord : RecordBytes<echomail_area::record_size> {};
static_assert(sizeof(EchomailAreaRecord) == 1779);

}  // namespace tolka
