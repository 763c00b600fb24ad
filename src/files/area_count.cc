#include "files/area_count.h"

namespace tolka {

AreaCount count_areas(RecordFile& definition_file, EchomailAreaRecord& area) {
  std::int32_t records_read = 0;
  do {
    ++records_read;
    const TransferResult got = definition_file.read(records_read, area.bytes);
    if (got.error != ErrorCode::none) return {got.error};
  } while (area.byte(echomail_area::end_mark) != 0);
  return {ErrorCode::none, records_read - 1};
}

}  // namespace tolka
