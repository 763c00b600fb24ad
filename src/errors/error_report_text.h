// The text of the one error report every failure ends with:
//   CR LF, the message, " in module TOLKA    at address SSSS:OOOO", CR LF.
// SSSS is where the program was loaded, OOOO the step that failed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/failure.h"

namespace tolka {

// The report in a buffer of its own, made without allocating: for an end
// where memory has run out.
class ErrorReportBytes {
 public:
  ErrorReportBytes(const Failure& failure, std::uint16_t load_segment);
  std::string_view text() const { return {bytes_.data(), size_}; }

 private:
  void append(std::string_view piece);
  void append_hex4(std::uint16_t value);

  std::array<char, 96> bytes_{};
  std::size_t size_ = 0;
};

std::string error_report_text(const Failure& failure, std::uint16_t load_segment);

}  // namespace tolka
