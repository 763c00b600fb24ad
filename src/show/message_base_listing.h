// The message base area file (MBASES.DAT) as a table a person can read, or
// as JSON Lines: every record with its name, short name, message path, the
// four condition texts, group index and area number, and every text field
// whose length byte is larger than the field flagged. Read, formatted and
// written one record at a time.
#pragma once

#include "show/record_reader.h"
#include "show/show_output.h"

namespace tolka::show {

void list_message_bases(RecordReader& file, const ListingStyle& style, ShowOutput& out);

}  // namespace tolka::show
