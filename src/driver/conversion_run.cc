#include "driver/conversion_run.h"

#include <string>
#include <string_view>

#include "convert/area_conversion.h"
#include "convert/text_fields.h"
#include "driver/failure.h"
#include "files/area_count.h"

namespace tolka {
namespace {

bool is_escape(const std::string& key) { return key.size() == 1 && key[0] == escape_key; }

// The records written are on the medium before the run says "Done!": a disk
// that fails while writing back, or a network file system, reports it only
// here. One sync for the whole run, through a handle opened for it: the file
// is opened and closed once per area, and an Escape before the next area
// may end the run after any of them. Syncing a file syncs what every handle
// wrote to it.
void make_records_durable(const ProgramState& state, RecordFile& message_base_file) {
  check_step(message_base_file.open(state.message_base_path, message_base::record_size,
                                    OpenMode::existing_update),
             Step::reopen_message_base);
  check_step(message_base_file.sync(), Step::sync_message_base);
  check_step(message_base_file.close(), Step::close_message_base);
}

void open_definitions(const ProgramState& state, RecordFile& definition_file, Step step) {
  check_step(
      definition_file.open(state.definition_path, echomail_area::record_size, OpenMode::input),
      step);
}

// One area of the run: opens the message base file, fills the record, writes
// it as the next output record (or reports the area as passthru), updates the
// status line and closes the file again.
void convert_area(std::int32_t n, std::int32_t total, ProgramState& state,
                  RecordFile& message_base_file, Console& console, RunObserver& observer) {
  check_step(message_base_file.open(state.message_base_path, message_base::record_size,
                                    OpenMode::shared_update),
             Step::open_message_base);
  observer.area_begins(n);
  const bool written = prepare_output_record(state.area, n, state.message_base);
  const std::string_view name = text_of(state.area.field(echomail_area::area_name));
  if (written) {
    ++state.output_count;
    check_step(message_base_file.write(state.output_count, state.message_base.bytes),
               Step::write_message_base);
    observer.record_written(n, state.output_count, state.message_base);
    console.show_progress(n, total, name);
  } else {
    observer.area_skipped(n, state.area);
    console.show_skipped(n, name);
  }
  check_step(message_base_file.close(), Step::close_message_base);
}

void run_the_areas(ProgramState& state, RecordFile& definition_file, RecordFile& message_base_file,
                   Console& console, RunObserver& observer) {
  open_definitions(state, definition_file, Step::open_definition);
  const AreaCount counted = count_areas(definition_file, state.area);
  check_step(counted.error, Step::count_areas);
  state.area_count = counted.areas;
  observer.areas_counted(state.area_count);
  definition_file.close_ignoring_errors();
  open_definitions(state, definition_file, Step::reopen_definition);

  while (state.current_area < state.area_count) {
    if (is_escape(console.poll_key())) break;
    ++state.current_area;
    check_step(definition_file.read(state.current_area, state.area.bytes).error, Step::read_area);
    convert_area(state.current_area, state.area_count, state, message_base_file, console, observer);
  }
  definition_file.close_ignoring_errors();
  if (state.output_count > 0) make_records_durable(state, message_base_file);

  console.clear_status();
  console.print_line("Done!");
  console.print_line("");
}

}  // namespace

void run_conversion(ProgramState& state, RecordFile& definition_file, RecordFile& message_base_file,
                    Console& console, RunObserver& observer) {
  try {
    run_the_areas(state, definition_file, message_base_file, console, observer);
  } catch (const Failure& failure) {
    observer.run_failed(failure);
    throw;
  }
  observer.run_ended();
}

}  // namespace tolka
