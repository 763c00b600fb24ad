#include "driver/program.h"

#include <memory>
#include <new>

#include "driver/console.h"
#include "driver/conversion_run.h"
#include "driver/error_report.h"
#include "driver/failure.h"
#include "driver/program_state.h"
#include "driver/screen_buffer_writer.h"
#include "driver/start_up.h"
#include "driver/stream_writer.h"
#include "driver/terminal_writer.h"
#include "files/record_file.h"

namespace tolka {
namespace {

// Chosen once: the console flags are fixed for the run.
std::unique_ptr<ScreenWriter> make_screen_writer(ConsoleHost& console) {
  if (!console.output_is_console()) return std::make_unique<StreamWriter>(console);
  if (ConsoleScreen* screen = console.console_screen()) {
    return std::make_unique<ScreenBufferWriter>(*screen, console);
  }
  return std::make_unique<TerminalWriter>(console);
}

}  // namespace

int run_program(Host& host) {
  const std::unique_ptr<ScreenWriter> screen = make_screen_writer(host.console);
  ScreenWriter& writer = *screen;
  Console console(writer, host.console);
  ProgramState state;
  RecordFile definition_file(host.files);
  RecordFile message_base_file(host.files);
  const auto end_with_report = [&](const Failure& failure) {
    console.flush();
    if (host.console.output_refusal() == ErrorCode::none) {
      write_error_report(failure, host.process.load_segment(), writer);
    }
    // Standard output refused (before or during the report): nobody reads
    // it, so the report goes to standard error.
    if (host.console.output_refusal() != ErrorCode::none) {
      host.console.write_to_error_output(error_report_text(failure, host.process.load_segment()));
    }
    definition_file.close_ignoring_errors();
    message_base_file.close_ignoring_errors();
    if (host.console.output_refusal() == ErrorCode::none) {
      await_key_if_console(host.console, writer);
    }
    return exit_failure;
  };
  try {
    if (start_up(host.process.command_tail(), console, state)) {
      RunObserver unobserved;
      run_conversion(state, definition_file, message_base_file, console, unobserved);
    }
    console.flush();
    // The run went on to the end without its screen; that it was not shown
    // is the failure left to tell.
    if (const ErrorCode refused = host.console.output_refusal(); refused != ErrorCode::none) {
      raise_error(refused, Step::standard_output);
    }
    return exit_success;
  } catch (const Failure& failure) {
    return end_with_report(failure);
  } catch (const std::bad_alloc&) {
    return end_with_report({ErrorCode::out_of_memory, Step::unexpected});
  }
}

}  // namespace tolka
