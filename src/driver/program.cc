#include "driver/program.h"

#include <chrono>
#include <memory>
#include <new>

#include "convert/area_conversion.h"
#include "driver/command_line.h"
#include "driver/error_report.h"
#include "driver/failure.h"
#include "driver/screen_buffer_writer.h"
#include "driver/stream_writer.h"
#include "driver/terminal_writer.h"

namespace tolka {
namespace {

constexpr char escape_key = 27;

std::int32_t count_areas(ProgramState& state, RecordFile& definition_file) {
  do {
    ++state.area_count;
    definition_file.read(state.area_count, state.area.bytes, Step::count_areas);
  } while (state.area.byte(echomail_area::end_mark) != 0);
  return --state.area_count;
}

// Chosen once: the console flags are fixed for the run.
std::unique_ptr<ScreenWriter> make_screen_writer(ConsoleHost& console) {
  if (!console.output_is_console()) return std::make_unique<StreamWriter>(console);
  if (ConsoleScreen* screen = console.console_screen()) {
    return std::make_unique<ScreenBufferWriter>(*screen, console);
  }
  return std::make_unique<TerminalWriter>(console);
}

// How late output to a file or a pipe may be: someone following it through a
// pipe still sees the run move, and a fast run needs no write per area.
constexpr auto stream_flush_interval = std::chrono::milliseconds(33);

// The key poll before each area, with the output flushed first: on the
// console always, on a stream once the last flush is older than the interval.
class KeyPoll {
 public:
  KeyPoll(Console& console, ConsoleHost& host)
      : console_(console), host_(host), last_flush_(host.now()) {}

  std::string next_key() {
    if (host_.output_is_console()) return console_.poll_key();
    const auto now = host_.now();
    if (now - last_flush_ >= stream_flush_interval) {
      console_.flush();
      last_flush_ = now;
    }
    return host_.poll_key();
  }

 private:
  Console& console_;
  ConsoleHost& host_;
  std::chrono::steady_clock::time_point last_flush_;
};

}  // namespace

void run_conversion(ProgramState& state, RecordFile& definition_file, RecordFile& message_base_file,
                    Console& console, ConsoleHost& keyboard) {
  definition_file.open(state.definition_path, echomail_area::record_size, OpenMode::input,
                       Step::open_definition);
  count_areas(state, definition_file);
  definition_file.close();
  definition_file.open(state.definition_path, echomail_area::record_size, OpenMode::input,
                       Step::reopen_definition);

  KeyPoll keys(console, keyboard);
  while (state.current_area < state.area_count) {
    state.last_key = keys.next_key();
    if (state.last_key.size() == 1 && state.last_key[0] == escape_key) break;
    ++state.current_area;
    definition_file.read(state.current_area, state.area.bytes, Step::read_area);
    convert_area(state.current_area, state.area_count, state, message_base_file, console);
  }
  definition_file.close();

  console.clear_status();
  console.print_line("Done!");
  console.print_line("");
}

int run_program(Host& host) {
  const std::unique_ptr<ScreenWriter> screen = make_screen_writer(host.console);
  ScreenWriter& writer = *screen;
  Console console(writer, host.console);
  ProgramState state;
  RecordFile definition_file(host.files, 1);
  RecordFile message_base_file(host.files, 2);
  const auto end_with_report = [&](const Failure& failure) {
    console.flush();
    write_error_report(failure, host.process.load_segment(), writer);
    definition_file.close();
    message_base_file.close();
    await_key_if_console(host.console, writer);
    return exit_failure;
  };
  try {
    if (start_up(host.process.command_tail(), console, state)) {
      run_conversion(state, definition_file, message_base_file, console, host.console);
    }
    console.flush();
    return exit_success;
  } catch (const Failure& failure) {
    return end_with_report(failure);
  } catch (const std::bad_alloc&) {
    return end_with_report({ErrorCode::out_of_memory, Step::unexpected});
  }
}

}  // namespace tolka
