// Turning one echomail area into one message base area record, and the
// per-area step of the run that writes it or reports a passthru area.
#pragma once

#include <cstdint>

#include "driver/console.h"
#include "driver/program_state.h"
#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "files/record_file.h"

namespace tolka {

// Fills every field the conversion owns from the area; bytes it does not own
// keep what the buffer held. May set the area's group letter to "@" when it
// has none. Does not decide passthru: that is convert_area's.
void fill_message_base(EchomailAreaRecord& area, std::int32_t area_number,
                       MessageBaseRecord& record);

bool is_passthru(const EchomailAreaRecord& area);

// One area of the run: opens the message base file, fills the record, writes
// it as the next output record (or reports the area as passthru), updates the
// status line and closes the file again.
void convert_area(std::int32_t n, std::int32_t total, ProgramState& state,
                  RecordFile& message_base_file, Console& console);

}  // namespace tolka
