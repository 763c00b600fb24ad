/*
 * Prints the areas that the reader counts, as table rows or as one JSON line each. The count is
 * taken first, since it sets the width of the number column, the opening lines and the end of the
 * loop. Each record is then read, checked, formatted into the text of out and sent before the next
 * one is read. The problems found for a record go into its row or JSON line and also feed the
 * flagged count, which the table alone reports at the end.
 */
#include "show/listings/definition_listing.h"

#include "files/echomail_area_record.h"
#include "files/record_position.h"
#include "platform/cp437.h"
#include "show/output/field_display.h"
#include "show/output/prose_lines.h"
#include "show/output/record_problems.h"
#include "show/output/table_layout.h"

namespace tolka::show {
namespace {

// The fields a listing shows after the record number: in JSON and the long
// table all, in 80 columns those a sysop reads first (all but the extra
// text).
constexpr FieldColumn long_columns[] = {
    {"Area name", echomail_area::area_name, 22}, {"Group", echomail_area::group_letter},
    {"Passthru", echomail_area::passthru_flag},  {"Path", echomail_area::area_path},
    {"Extra text", echomail_area::extra_text},
};

// The short form takes the first four columns, so the extra text has to stay last in long_columns
// and a column added before it would push Path out.
std::span<const FieldColumn> columns_of(const ListingStyle& style) {
  const std::span<const FieldColumn> all(long_columns);
  return style.long_form ? all : all.first(4);
}

// utf8: whether the notes may name the group letter in UTF-8; else it is
// ASCII with "?", as everything else the table shows.
void find_problems(const EchomailAreaRecord& record, std::size_t bytes_in_file, bool utf8,
                   RecordProblems& problems) {
  // One problems object serves all records; without this the notes of earlier areas would show up
  // again on later ones.
  problems.clear();
  add_length_problems(echomail_area::fields, record.bytes, problems);
  const std::uint8_t letter = record.byte(echomail_area::group_letter);
  // A letter byte of 0 gets no note. Lower case does: 'a' is 97, above 'Z' at 90.
  if (letter != 0 && (letter < 'A' || letter > 'Z')) {
    const char shown[] = {static_cast<char>(letter)};
    problems.add("group " + cp437_display_text(std::string_view(shown, 1), utf8) +
                 " is not A-Z: index 0");
  }
  problems.add(missing_bytes_problem(bytes_in_file, echomail_area::record_size));
}

// What ends the list, and what the file holds beyond it.
std::string count_lines(std::uint64_t areas, std::uint64_t file_size) {
  const std::uint64_t records = records_in(file_size, echomail_area::record_size);
  std::string line = counted(areas, "area", "areas") + " counted; ";
  if (areas < records) {
    line += "the list ends at record " + std::to_string(areas + 1) + " (end mark 0)";
    // The record with the end mark is neither an area nor "after" it: 5 records with 2 areas end
    // at record 3 and leave 5 - 2 - 1 = 2. The test above keeps the subtraction from wrapping
    // below zero.
    const std::uint64_t after = records - areas - 1;
    if (after > 0) line += ", " + counted(after, "record", "records") + " after it not read";
  } else {
    line += "the list ends with the file";
  }
  line += ".\n";
  // A partial last record is mentioned only when the list reaches it; otherwise the end mark comes
  // first and the tail is no area.
  if (areas == records) line += partial_record_note(file_size, echomail_area::record_size);
  return line;
}

TableLayout table_layout(std::uint64_t areas, const ListingStyle& style) {
  return field_table("#", areas, columns_of(style), "Problems", style);
}

}  // namespace

void list_definitions(DefinitionReader& areas, std::uint64_t file_size, const ListingStyle& style,
                      ShowOutput& out) {
  const std::int32_t count = areas.count();
  const TableLayout layout = table_layout(static_cast<std::uint64_t>(count), style);
  if (!style.json) {
    append_prose(out.text(), count_lines(static_cast<std::uint64_t>(count), file_size));
    if (count > 0) {
      out.text() += '\n';
      layout.append_heading(out.text());
    }
  }
  RecordProblems problems;
  std::uint64_t flagged = 0;
  for (std::int32_t n = 1; n <= count; ++n) {
    const EchomailAreaRecord& record = areas.read(n);
    // JSON notes may use UTF-8 whatever the terminal can show, so style.utf8 decides for the table
    // only.
    find_problems(
        record,
        record_bytes_in_file(static_cast<std::uint64_t>(n), echomail_area::record_size, file_size),
        style.json || style.utf8, problems);
    const auto number = static_cast<std::uint64_t>(n);
    if (style.json) {
      append_record_json(number, record.bytes, long_columns, problems, out.text());
    } else {
      append_record_row(layout, number, record.bytes, columns_of(style), problems, style.utf8,
                        out.text());
    }
    if (!problems.empty()) ++flagged;
    out.send();
  }
  if (!style.json && flagged > 0) {
    append_prose(out.text(),
                 '\n' + counted(flagged, "area has", "areas have") +
                     " problems: a length byte larger than its field (the text shown is cut to "
                     "the field), a group letter outside A-Z or missing bytes.\n");
  }
}

}  // namespace tolka::show
