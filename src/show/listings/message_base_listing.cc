/*
 * Prints every record of a message base file, as table rows or as JSON lines. The record count
 * comes from the file size alone, a partial last record included, and fixes both the number column
 * and the loop. One record and one problems object are reused for the whole run: each pass reads
 * into the record, replaces the notes, formats the result and sends it.
 */
#include "show/listings/message_base_listing.h"

#include "files/message_base_record.h"
#include "files/record_position.h"
#include "show/output/field_display.h"
#include "show/output/prose_lines.h"
#include "show/output/record_problems.h"
#include "show/output/table_layout.h"

namespace tolka::show {
namespace {

// The long table's columns after the record number, in order.
constexpr FieldColumn long_columns[] = {
    {"Area name", message_base::area_name, 18},   {"Short", message_base::short_name},
    {"Message path", message_base::message_path}, {"Condition 1", message_base::condition_1},
    {"Condition 2", message_base::condition_2},   {"Condition 3", message_base::condition_3},
    {"Condition 4", message_base::condition_4},   {"Extra text", message_base::extra_text},
    {"Group", message_base::group_index},         {"Area", message_base::area_number},
};

// The fields a sysop reads first, for 80 columns.
constexpr FieldColumn columns[] = {
    {"Area name", message_base::area_name, 18},   {"Short", message_base::short_name},
    {"Message path", message_base::message_path}, {"Group", message_base::group_index},
    {"Area", message_base::area_number},
};

// Both arrays become spans of their own length, so the heading and the rows agree as long as both
// ask here with the same style.
std::span<const FieldColumn> columns_of(const ListingStyle& style) {
  if (style.long_form) return long_columns;
  return columns;
}

// bytes_in_file is what the read returned for this record; a count short of the record size
// becomes the note on missing bytes.
void find_problems(const MessageBaseRecord& record, std::size_t bytes_in_file,
                   RecordProblems& problems) {
  problems.clear();
  add_length_problems(message_base::fields, record.bytes, problems);
  problems.add(missing_bytes_problem(bytes_in_file, message_base::record_size));
}

TableLayout table_layout(std::uint64_t records, const ListingStyle& style) {
  return field_table("#", records, columns_of(style), "Problems", style);
}

}  // namespace

void list_message_bases(RecordReader& file, const ListingStyle& style, ShowOutput& out) {
  const std::uint64_t records = records_in(file.size(), message_base::record_size);
  const TableLayout layout = table_layout(records, style);
  if (!style.json) {
    out.text() += counted(records, "record", "records") + ".\n";
    append_prose(out.text(), partial_record_note(file.size(), message_base::record_size));
    // An empty file prints "0 records." and no heading, as no row would follow.
    if (records > 0) {
      out.text() += '\n';
      layout.append_heading(out.text());
    }
  }
  MessageBaseRecord record;
  RecordProblems problems;
  std::uint64_t flagged = 0;
  for (std::uint64_t n = 1; n <= records; ++n) {
    const std::size_t got = file.read(n, record.bytes);
    find_problems(record, got, problems);
    if (style.json) {
      // JSON takes its members from the record's own field list, not from the table columns, so
      // long_form has no effect on it.
      append_record_json(n, record.bytes, message_base::fields, problems, out.text());
    } else {
      append_record_row(layout, n, record.bytes, columns_of(style), problems, style.utf8,
                        out.text());
    }
    // Counts records, not notes: a record with three problems adds 1.
    if (!problems.empty()) ++flagged;
    out.send();
  }
  if (!style.json && flagged > 0) {
    append_prose(out.text(),
                 '\n' + counted(flagged, "record has", "records have") +
                     " problems: a length byte larger than its field (the text shown is cut to "
                     "the field) or missing bytes.\n");
  }
}

}  // namespace tolka::show
