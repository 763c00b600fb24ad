// How a failure travels to the one error report: raise_error throws a Failure
// that only the main sequence catches. Each step that can fail has its own
// fixed number, the second half of the failure location.
#pragma once

#include <cstdint>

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

}  // namespace tolka
