// One record of the mailer's area definition file DBRIDGE.ADF: 1779 bytes, no
// header, record n at (n - 1) * 1779. Only six fields are used; the rest of
// the record is carried along and ignored.
//
//   0 end_mark (1)      76 area_name (41)     117 group_letter (1)
// 119 passthru_flag (1) 120 area_path (49)    174 extra_text (57)
//
// end_mark 0: the list ended before this record. area_name: up to 40
// characters. group_letter: 0 for none, else "A" to "Z". passthru_flag "F":
// converted, else passthru. area_path: a DOS path ending in "\", up to 48
// characters. extra_text: up to 56 characters.
#pragma once

#include "files/record_field.h"

namespace tolka {

namespace echomail_area {
inline constexpr std::size_t record_size = 1779;

using enum FieldForm;
// clang-format off
inline constexpr RecordField end_mark     {  0,    1, byte,   "end mark",       "end_mark"};
inline constexpr RecordField unused_1     {  1,   75, unused, "bytes 1-75",     "unused_1"};
inline constexpr RecordField area_name    { 76,   41, text,   "name",           "area_name"};
inline constexpr RecordField group_letter {117,    1, letter, "group",          "group_letter"};
inline constexpr RecordField unused_2     {118,    1, unused, "byte 118",       "unused_2"};
inline constexpr RecordField passthru_flag{119,    1, flag,   "passthru",       "passthru"};
inline constexpr RecordField area_path    {120,   49, text,   "path",           "area_path"};
inline constexpr RecordField unused_3     {169,    5, unused, "bytes 169-173",  "unused_3"};
inline constexpr RecordField extra_text   {174,   57, text,   "extra text",     "extra_text"};
inline constexpr RecordField unused_4     {231, 1548, unused, "bytes 231-1778", "unused_4"};
// clang-format on

// Every field in record order.
inline constexpr RecordField fields[] = {end_mark,   unused_1,      area_name, group_letter,
                                         unused_2,   passthru_flag, area_path, unused_3,
                                         extra_text, unused_4};
static_assert(tiles_record(fields, record_size));
}  // namespace echomail_area

struct EchomailAreaRecord : RecordBytes<echomail_area::record_size> {};
static_assert(sizeof(EchomailAreaRecord) == 1779);

}  // namespace tolka
