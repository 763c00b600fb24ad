/*
 * Reads records in order through the caller's buffer until one has end mark 0.
 */
#include "files/area_count.h"

namespace tolka {

std::int32_t count_areas(RecordFile& definition_file, EchomailAreaRecord& area) {
  std::int32_t records_read = 0;
  do {
    ++records_read;
    definition_file.read(records_read, area.bytes, Step::count_areas);
  } while (area.byte(echomail_area::end_mark) != 0);
  // Leaves out the record that ended the list: end marks 1, 1, 0 give 3 - 1 = 2.
  return records_read - 1;
}

}  // namespace tolka
