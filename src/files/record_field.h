// Fixed-width fields at fixed offsets inside a byte record, and the
// little-endian integers stored in them, written byte by byte on any host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tolka {

// How a field's bytes are read.
enum class FieldForm {
  text,    // length-prefixed text
  word,    // 16-bit little-endian integer
  byte,    // one 8-bit integer
  bytes,   // single bytes, shown as a list of numbers
  letter,  // one DOS character, 0 for none
  flag,    // one byte, "F" for no
  unused,  // bytes the converter never reads or writes
};

// One field of a record: where it lies, how it is read, and the words the
// inspection tool uses for it (a label for people, a member name for JSON).
struct RecordField {
  std::size_t offset;
  std::size_t width;
  FieldForm form = FieldForm::unused;
  std::string_view label;
  std::string_view json_name;
  constexpr std::size_t end() const { return offset + width; }
};

// True when the fields, in order, cover bytes 0 to size - 1 exactly once.
constexpr bool tiles_record(std::span<const RecordField> fields, std::size_t size) {
  std::size_t next = 0;
  for (const RecordField& field : fields) {
    if (field.offset != next || field.width == 0) return false;
    next = field.end();
  }
  return next == size;
}

template <std::size_t Size>
struct RecordBytes {
  static constexpr std::size_t size = Size;
  std::array<std::uint8_t, Size> bytes{};

  std::span<std::uint8_t> field(const RecordField& f) {
    return std::span(bytes).subspan(f.offset, f.width);
  }
  std::span<const std::uint8_t> field(const RecordField& f) const {
    return std::span(bytes).subspan(f.offset, f.width);
  }
  std::uint8_t byte(const RecordField& f) const { return bytes[f.offset]; }
  void set_byte(const RecordField& f, std::uint8_t value) { bytes[f.offset] = value; }
  void set_u16(const RecordField& f, std::uint16_t value) {
    bytes[f.offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[f.offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  std::uint16_t u16(const RecordField& f) const {
    return static_cast<std::uint16_t>(bytes[f.offset] | (bytes[f.offset + 1] << 8));
  }
};

}  // namespace tolka
