// MBASES.DAT as a table or as JSON Lines: every record, with every text
// field whose length byte is larger than the field flagged, written one
// record at a time.
#pragma once

#include "show/output/show_output.h"
#include "show/reading/record_reader.h"

namespace tolka::show {

void list_message_bases(RecordReader& file, const ListingStyle& style, ShowOutput& out);

}  // namespace tolka::show
