// Moving texts between plain form and the records' length-prefixed fields
// (one length byte, then the characters). Texts are bytes taken as stored.
// Nothing here allocates: results view the field or a small fixed buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tolka {

// Stores text into the field: its first field.size() bytes, blank-filled
// (0x20) behind when shorter.
void assign_field(std::span<std::uint8_t> field, std::string_view text);

// Stores text into the field as assign_field(field, length_prefixed(text)
// .view()) does, without building the prefixed text first: the length byte
// (at most 255), the characters the field has room for, blanks behind.
void assign_length_prefixed(std::span<std::uint8_t> field, std::string_view text);

// Copies the first min(source, target) bytes unchanged, length byte included.
void copy_field(std::span<const std::uint8_t> source, std::span<std::uint8_t> target);

// The characters of a length-prefixed field: bytes 1 to L, or the W - 1 that
// exist when the length byte claims more.
std::string_view text_of(std::span<const std::uint8_t> field);

// A text preceded by one byte holding its length.
class LengthPrefixedText {
 public:
  explicit LengthPrefixedText(std::string_view text);
  std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  // Only the first size_ bytes are ever written or read: the conversion
  // makes several of these per area, and filling the rest would cost more
  // than the copy.
  std::array<char, 256> bytes_;
  std::size_t size_ = 0;
};

inline LengthPrefixedText length_prefixed(std::string_view text) {
  return LengthPrefixedText(text);
}

// The last directory name of a path that ends in "\". The last character is
// never looked at: it is taken to be that closing "\", whatever it is.
std::string_view last_dir(std::string_view path);

}  // namespace tolka
