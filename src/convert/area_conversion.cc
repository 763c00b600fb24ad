#include "convert/area_conversion.h"

#include <string_view>

#include "convert/text_fields.h"

namespace tolka {
namespace {

// A length byte that claims more characters than its field holds would make
// the BBS read into the next field; such a byte is lowered to the field's
// capacity, and the characters are left as copied.
void limit_length_byte(std::span<std::uint8_t> field) {
  const auto capacity = static_cast<std::uint8_t>(field.size() - 1);
  if (field[0] > capacity) field[0] = capacity;
}

void fill_group(EchomailAreaRecord& area, MessageBaseRecord& record) {
  std::uint8_t letter = area.byte(echomail_area::group_letter);
  if (letter == 0) {
    letter = '@';
    area.set_byte(echomail_area::group_letter, letter);
  }
  // Letters outside A to Z count as no group rather than keeping whatever
  // group the previous area left in the buffer.
  const bool lettered = letter >= 'A' && letter <= 'Z';
  record.set_byte(message_base::group_index,
                  lettered ? static_cast<std::uint8_t>(letter - 'A') : 0);

  const char condition[] = {'C', '@', '|', 'C', static_cast<char>(letter)};
  assign_length_prefixed(record.field(message_base::condition_1),
                         std::string_view(condition, sizeof condition));
}

// A passthru area is reported and skipped: nothing is written for it.
bool is_passthru(const EchomailAreaRecord& area) {
  return area.byte(echomail_area::passthru_flag) != 'F';
}

}  // namespace

void fill_message_base(EchomailAreaRecord& area, std::int32_t area_number,
                       MessageBaseRecord& record) {
  copy_field(area.field(echomail_area::area_name), record.field(message_base::area_name));
  limit_length_byte(record.field(message_base::area_name));

  const std::string_view directory = last_dir(text_of(area.field(echomail_area::area_path)));
  const std::size_t short_name_capacity = message_base::short_name.width - 1;
  assign_length_prefixed(record.field(message_base::short_name),
                         directory.substr(0, short_name_capacity));

  copy_field(area.field(echomail_area::area_path), record.field(message_base::message_path));
  limit_length_byte(record.field(message_base::message_path));

  fill_group(area, record);

  assign_length_prefixed(record.field(message_base::condition_2), "s50");
  assign_length_prefixed(record.field(message_base::condition_3), "s200");
  assign_length_prefixed(record.field(message_base::condition_4), "s200");

  record.set_u16(message_base::area_number, static_cast<std::uint16_t>(area_number & 0xFFFF));
  record.set_u16(message_base::preset_word_1, 100);
  record.bytes[message_base::preset_flags.offset] = 0x62;
  record.bytes[message_base::preset_flags.offset + 1] = 0x08;

  copy_field(area.field(echomail_area::extra_text), record.field(message_base::extra_text));
  limit_length_byte(record.field(message_base::extra_text));

  constexpr std::uint8_t presets[] = {1, 3, 5, 9};
  copy_field(presets, record.field(message_base::preset_bytes));
}

bool prepare_output_record(EchomailAreaRecord& area, std::int32_t area_number,
                           MessageBaseRecord& record) {
  fill_message_base(area, area_number, record);
  if (is_passthru(area)) return false;
  record.set_u16(message_base::preset_word_2, 1);
  return true;
}

}  // namespace tolka
