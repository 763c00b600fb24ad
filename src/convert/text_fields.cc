#include "convert/text_fields.h"

#include <algorithm>
#include <cstring>

namespace tolka {

// Through memcpy and memset on the fields' bytes: the conversion fills
// several fields per area, and a copy or fill through span iterators is
// made byte by byte.
void assign_field(std::span<std::uint8_t> field, std::string_view text) {
  const std::size_t copied = std::min(text.size(), field.size());
  if (copied > 0) std::memcpy(field.data(), text.data(), copied);
  if (copied < field.size()) std::memset(field.data() + copied, 0x20, field.size() - copied);
}

void assign_length_prefixed(std::span<std::uint8_t> field, std::string_view text) {
  if (field.empty()) return;
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  field[0] = static_cast<std::uint8_t>(length);
  assign_field(field.subspan(1), text.substr(0, length));
}

void copy_field(std::span<const std::uint8_t> source, std::span<std::uint8_t> target) {
  const std::size_t copied = std::min(source.size(), target.size());
  if (copied > 0) std::memcpy(target.data(), source.data(), copied);
}

std::string_view text_of(std::span<const std::uint8_t> field) {
  if (field.empty()) return {};
  const std::size_t length = std::min<std::size_t>(field[0], field.size() - 1);
  return {reinterpret_cast<const char*>(field.data()) + 1, length};
}

// Text beyond 255 characters is cut, the most that one length byte can count.
LengthPrefixedText::LengthPrefixedText(std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), bytes_.size() - 1);
  bytes_[0] = static_cast<char>(length);
  std::copy_n(text.begin(), length, bytes_.begin() + 1);
  size_ = length + 1;
}

std::string_view last_dir(std::string_view path) {
  if (path.empty()) return {};
  path.remove_suffix(1);  // taken to be the closing "\", whatever it is
  // "C:\MAIL\ECHO\" has lost its last character here, so the last separator is the one before
  // ECHO.
  const std::size_t separator = path.rfind('\\');
  if (separator == std::string_view::npos) return {};
  return path.substr(separator + 1);
}

}  // namespace tolka
