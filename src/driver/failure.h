// How a failure of the run travels to the one error report, and the
// report's text. The file layer hands back error codes; the run gives each
// the step it met it at (each step that can fail has its own fixed number,
// the second half of the failure location) and raise_error throws the
// Failure. The main sequence catches it and writes the report; a preview,
// which runs the run without the program around it, hears of it from the
// run (RunObserver) instead. The report: CR LF, the message, " in module TOLKA    at address
// SSSS:OOOO", CR LF, where SSSS is where the program was loaded and OOOO the
// step that failed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/error_code.h"

namespace tolka {

enum class Step : std::uint16_t {
  command_line = 0x0158,
  open_definition = 0x02A6,
  count_areas = 0x0313,
  reopen_definition = 0x0388,
  read_area = 0x041C,
  open_message_base = 0x04E2,
  write_message_base = 0x05B7,
  close_message_base = 0x0624,
  reopen_message_base = 0x0691,
  sync_message_base = 0x06F5,
  standard_output = 0x0768,
  unexpected = 0x0FFF,
};

struct Failure {
  ErrorCode error;
  Step step;
};

[[noreturn]] inline void raise_error(ErrorCode error, Step step) { throw Failure{error, step}; }

// Ends the run at step when the file layer gave an error.
inline void check_step(ErrorCode error, Step step) {
  if (error != ErrorCode::none) [[unlikely]]
    raise_error(error, step);
}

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
