/*
 * Sends the failure's text out at once, then, as a separate call, prompts and waits for a key.
 */
#include "driver/error_report.h"

#include "driver/failure.h"

namespace tolka {

void write_error_report(const Failure& failure, std::uint16_t load_segment, ScreenWriter& writer) {
  writer.report(error_report_text(failure, load_segment));
  writer.flush();
}

void await_key_if_console(ConsoleHost& host, ScreenWriter& writer) {
  if (!host.input_is_console() || !host.output_is_console()) return;
  writer.report("\r\nHit any key to return to system");
  // Without this the prompt could still be pending while the wait blocks.
  writer.flush();
  host.wait_for_any_key();
  writer.report("\r\n");
  writer.flush();
}

}  // namespace tolka
