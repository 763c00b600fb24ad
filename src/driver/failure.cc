/*
 * Builds the report piece by piece in a fixed 96-byte array, tracking the length in size_; the
 * string version copies the finished bytes.
 */
#include "driver/failure.h"

#include <algorithm>

namespace tolka {

ErrorReportBytes::ErrorReportBytes(const Failure& failure, std::uint16_t load_segment) {
  append("\r\n");
  append(error_message(failure.error));
  append(" in ");
  append("module ");
  append("TOLKA   ");
  append(" at address ");
  append_hex4(load_segment);
  append(":");
  append_hex4(static_cast<std::uint16_t>(failure.step));
  append("\r\n");
}

void ErrorReportBytes::append(std::string_view piece) {
  // A piece that would overrun the array is cut to the room left, so an overlong message costs the
  // report its end.
  const std::size_t fits = std::min(piece.size(), bytes_.size() - size_);
  std::copy_n(piece.begin(), fits, bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += fits;
}

void ErrorReportBytes::append_hex4(std::uint16_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  char hex[4];
  // Filled from the lowest digit back, keeping leading zeros: 0x02A6 gives 02A6.
  for (int i = 3; i >= 0; --i) {
    hex[i] = digits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  append({hex, sizeof hex});
}

std::string error_report_text(const Failure& failure, std::uint16_t load_segment) {
  return std::string(ErrorReportBytes(failure, load_segment).text());
}

}  // namespace tolka
