#include "driver/error_report.h"

#include <cstdio>

#include "driver/error_message.h"

namespace tolka {
namespace {

std::string hex4(std::uint16_t value) {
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

void write_error_report(const Failure& failure, std::uint16_t load_segment, ScreenWriter& writer) {
  writer.report(error_report_text(failure, load_segment));
  writer.flush();
}

void await_key_if_console(ConsoleHost& host, ScreenWriter& writer) {
  if (!host.input_is_console() || !host.output_is_console()) return;
  writer.report("\r\nHit any key to return to system");
  writer.flush();
  host.wait_for_any_key();
  writer.report("\r\n");
  writer.flush();
}

}  // namespace tolka
