#include "driver/error_report.h"

#include "driver/failure.h"

namespace tolka {

void write_error_report(const Failure& failure, std::uint16_t load_segment, Console& console) {
  console.report(error_report_text(failure, load_segment));
  console.flush();
}

void await_key_if_console(Console& console) {
  if (!console.both_ends_are_console()) return;
  console.report("\r\nHit any key to return to system");
  console.flush();
  console.wait_for_any_key();
  console.report("\r\n");
  console.flush();
}

}  // namespace tolka
