#include "convert/area_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// Copies the first bytes of an area field, length byte included, into a
// record field, as many as the narrower of the two holds. Inlined with the
// fields' constant widths, the copy is a few moves, not a library call.
inline void copy_into(const EchomailAreaRecord& area, const RecordField& from,
                      MessageBaseRecord& record, const RecordField& to) {
  std::memcpy(record.bytes.data() + to.offset, area.bytes.data() + from.offset,
              std::min(from.width, to.width));
}

// The fields from condition_1 to preset_word_1 lie side by side and are the
// same for every area but for the group letter in condition_1: they are
// copied from an image made when compiling, and the letter is set after.
constexpr std::size_t fixed_begin = message_base::condition_1.offset;
constexpr std::size_t fixed_end = message_base::preset_word_1.end();
static_assert(message_base::condition_2.offset == message_base::condition_1.end() &&
              message_base::condition_3.offset == message_base::condition_2.end() &&
              message_base::condition_4.offset == message_base::condition_3.end() &&
              message_base::preset_word_1.offset == message_base::condition_4.end());
using FixedFields = std::array<std::uint8_t, fixed_end - fixed_begin>;

// A length-prefixed text in its field of the image, blank-filled behind.
constexpr void put_text(FixedFields& image, const RecordField& field, std::string_view text) {
  const std::size_t at = field.offset - fixed_begin;
  image[at] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 1; i < field.width; ++i) {
    image[at + i] = i <= text.size() ? static_cast<std::uint8_t>(text[i - 1]) : 0x20;
  }
}

// "C@|C" and the group letter, here "@", at condition_1_letter.
constexpr std::size_t condition_1_letter = message_base::condition_1.offset + 5;

constexpr FixedFields fixed_fields() {
  FixedFields image{};
  put_text(image, message_base::condition_1, "C@|C@");
  put_text(image, message_base::condition_2, "s50");
  put_text(image, message_base::condition_3, "s200");
  put_text(image, message_base::condition_4, "s200");
  image[message_base::preset_word_1.offset - fixed_begin] = 100;
  image[message_base::preset_word_1.offset - fixed_begin + 1] = 0;
  return image;
}
constexpr FixedFields fixed_image = fixed_fields();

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
  record.bytes[condition_1_letter] = letter;
}

// A passthru area is reported and skipped: nothing is written for it.
bool is_passthru(const EchomailAreaRecord& area) {
  return area.byte(echomail_area::passthru_flag) != 'F';
}

// Fills every field the conversion owns; does not decide passthru.
void fill_message_base(EchomailAreaRecord& area, std::int32_t area_number,
                       MessageBaseRecord& record) {
  copy_into(area, echomail_area::area_name, record, message_base::area_name);
  limit_length_byte(record.field(message_base::area_name));

  const std::string_view directory = last_dir(text_of(area.field(echomail_area::area_path)));
  const std::size_t short_name_capacity = message_base::short_name.width - 1;
  assign_length_prefixed(record.field(message_base::short_name),
                         directory.substr(0, short_name_capacity));

  copy_into(area, echomail_area::area_path, record, message_base::message_path);
  limit_length_byte(record.field(message_base::message_path));

  std::memcpy(record.bytes.data() + fixed_begin, fixed_image.data(), fixed_image.size());
  fill_group(area, record);

  record.set_u16(message_base::area_number, static_cast<std::uint16_t>(area_number & 0xFFFF));
  record.bytes[message_base::preset_flags.offset] = 0x62;
  record.bytes[message_base::preset_flags.offset + 1] = 0x08;

  copy_into(area, echomail_area::extra_text, record, message_base::extra_text);
  limit_length_byte(record.field(message_base::extra_text));

  constexpr std::uint8_t presets[] = {1, 3, 5, 9};
  static_assert(sizeof presets == message_base::preset_bytes.width);
  std::memcpy(record.bytes.data() + message_base::preset_bytes.offset, presets, sizeof presets);
}

}  // namespace

bool prepare_output_record(EchomailAreaRecord& area, std::int32_t area_number,
                           MessageBaseRecord& record) {
  fill_message_base(area, area_number, record);
  if (is_passthru(area)) return false;
  record.set_u16(message_base::preset_word_2, 1);
  return true;
}

}  // namespace tolka
