#include "files/area_count.h"

namespace tolka {

std::int32_t count_areas(RecordFile& definition_file, EchomailAreaRecord& area) {
  std::int32_t records_read = 0;
  do {
    ++records_read;
  } while (definition_file.read_byte(records_read, echomail_area::end_mark.offset, area.bytes,
                                     Step::count_areas) != 0);
  return records_read - 1;
}

}  // namespace tolka
