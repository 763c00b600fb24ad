// Every field of a message base record with the words the inspection tool
// uses for it: a label for people ("short name") and a member name for JSON
// ("short_name"), and how its bytes are read. The fields tile the record, so
// a comparison over them misses no byte.
#pragma once

#include <string_view>

#include "files/message_base_record.h"

namespace tolka::show {

enum class FieldForm {
  text,    // length-prefixed text
  word,    // 16-bit little-endian integer
  byte,    // one 8-bit integer
  bytes,   // single bytes, shown as a list of numbers
  unused,  // bytes the converter never writes
};

struct NamedField {
  std::string_view label;
  std::string_view json_name;
  RecordField field;
  FieldForm form;
};

namespace base_fields {
namespace base = message_base;
inline constexpr NamedField all[] = {
    {"name", "area_name", base::area_name, FieldForm::text},
    {"short name", "short_name", base::short_name, FieldForm::text},
    {"message path", "message_path", base::message_path, FieldForm::text},
    {"condition 1", "condition_1", base::condition_1, FieldForm::text},
    {"condition 2", "condition_2", base::condition_2, FieldForm::text},
    {"condition 3", "condition_3", base::condition_3, FieldForm::text},
    {"condition 4", "condition_4", base::condition_4, FieldForm::text},
    {"preset word 1", "preset_word_1", base::preset_word_1, FieldForm::word},
    {"bytes 177-198", "unused_1", base::unused_1, FieldForm::unused},
    {"preset flags", "preset_flags", base::preset_flags, FieldForm::bytes},
    {"preset word 2", "preset_word_2", base::preset_word_2, FieldForm::word},
    {"extra text", "extra_text", base::extra_text, FieldForm::text},
    {"preset bytes", "preset_bytes", base::preset_bytes, FieldForm::bytes},
    {"group index", "group_index", base::group_index, FieldForm::byte},
    {"area number", "area_number", base::area_number, FieldForm::word},
    {"bytes 261-271", "unused_2", base::unused_2, FieldForm::unused},
};

constexpr bool tile_the_record() {
  std::size_t next = 0;
  for (const NamedField& named : all) {
    if (named.field.offset != next) return false;
    next = named.field.end();
  }
  return next == base::record_size;
}
static_assert(tile_the_record());
}  // namespace base_fields

}  // namespace tolka::show
