/*
 * Builds the report by appending to a std::string, so making it may allocate.
 */
#include "errors/error_report_text.h"

#include <cstdio>

#include "errors/error_message.h"

namespace tolka {
namespace {

std::string hex4(std::uint16_t value) {
  // Four digits and the terminating zero: a 16-bit value needs no more, and 0x02A6 gives "02A6".
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value));
  return digits;
}

}  // namespace

std::string error_report_text(const Failure& failure, std::uint16_t load_segment) {
  std::string text = "\r\n";
  text += error_message(failure.error);
  text += " in ";
  text += "module ";
  text += "TOLKA   ";
  text += " at address ";
  text += hex4(load_segment);
  text += ':';
  text += hex4(static_cast<std::uint16_t>(failure.step));
  text += "\r\n";
  return text;
}

}  // namespace tolka
