// Turning one echomail area into the message base area record a run writes
// for it.
#pragma once

#include <cstdint>

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"

namespace tolka {

// What a run does to its record buffer for area n: fills every field the
// conversion owns from the area, and for an area that is not passthru also
// sets what only a written record carries (preset_word_2 = 1). Bytes it does
// not own keep what the buffer held, so the buffer carries them from area to
// area. May set the area's group letter to "@" when it has none. Returns
// whether the record is to be written; it is then byte for byte the record
// the run writes.
bool prepare_output_record(EchomailAreaRecord& area, std::int32_t area_number,
                           MessageBaseRecord& record);

}  // namespace tolka
