/*
 * Probes one end mark per record until a zero or an error stops the loop.
 */
#include "files/area_count.h"

namespace tolka {

AreaCount count_areas(RecordFile& definition_file, EchomailAreaRecord& area) {
  std::int32_t records_read = 0;
  for (;;) {
    ++records_read;
    const ByteResult mark =
        definition_file.read_byte(records_read, echomail_area::end_mark.offset, area.bytes);
    if (mark.error != ErrorCode::none) return {mark.error};
    // Stopping at record 4 gives 3 areas.
    if (mark.byte == 0) return {ErrorCode::none, records_read - 1};
  }
}

}  // namespace tolka
