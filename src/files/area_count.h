// How many areas the definition file holds: the records read from record 1
// on before the first one whose end mark is 0. The end of the file ends the
// list too, since records past it read as zero bytes.
#pragma once

#include <cstdint>

#include "files/echomail_area_record.h"
#include "files/record_file.h"

namespace tolka {

struct AreaCount {
  ErrorCode error = ErrorCode::none;  // of the read that failed
  std::int32_t areas = 0;
};

// Only the end mark of each record is looked at. The area buffer is room
// for a record read whole, when the file is not read ahead; what it holds
// afterwards is not to be relied on.
AreaCount count_areas(RecordFile& definition_file, EchomailAreaRecord& area);

}  // namespace tolka
