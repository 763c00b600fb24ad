/*
 * Lists the areas of a definition file, either as a table under a line of counts or, with JSON
 * style, as one object for each record and nothing else. The reader's count sets how far the list
 * goes, and the file's size is used only to tell what lies beyond it and which bytes of a record
 * are missing. Each record is read, checked for problems, appended to the output text and sent
 * before the next is read. One set of problem notes serves the whole loop, and both forms draw on
 * it.
 */
#include "show/definition_listing.h"

#include "convert/text_fields.h"
#include "files/echomail_area_record.h"
#include "files/record_position.h"
#include "platform/cp437.h"
#include "show/field_display.h"
#include "show/json_line.h"
#include "show/record_problems.h"
#include "show/table_layout.h"

namespace tolka::show {
namespace {

namespace area = echomail_area;

// A view into the record's own bytes, not a copy: it holds only as long as the record stays in
// place and unchanged.
std::string_view group_letter(const EchomailAreaRecord& record) {
  return std::string_view(reinterpret_cast<const char*>(&record.bytes[area::group_letter.offset]),
                          1);
}

// utf8: whether the notes may name the group letter in UTF-8; else it is
// ASCII with "?", as everything else the table shows.
void find_problems(const EchomailAreaRecord& record, std::size_t bytes_in_file, bool utf8,
                   RecordProblems& problems) {
  // The caller passes the same object for every record, so notes of the record before would
  // otherwise stay.
  problems.clear();
  problems.add(length_problem("name", record.field(area::area_name)));
  problems.add(length_problem("path", record.field(area::area_path)));
  problems.add(length_problem("extra text", record.field(area::extra_text)));
  const std::uint8_t letter = record.byte(area::group_letter);
  // A zero byte means no group and is no problem; a lower-case letter is one.
  if (letter != 0 && (letter < 'A' || letter > 'Z')) {
    problems.add("group " + cp437_display_text(group_letter(record), utf8) +
                 " is not A-Z: index 0");
  }
  problems.add(missing_bytes_problem(bytes_in_file, area::record_size));
}

// What ends the list, and what the file holds beyond it.
std::string count_lines(std::uint64_t areas, std::uint64_t file_size) {
  const std::uint64_t records = records_in(file_size, area::record_size);
  std::string line = counted(areas, "area", "areas") + " counted; ";
  if (areas < records) {
    line += "the list ends at record " + std::to_string(areas + 1) + " (end mark 0)";
    // Cannot wrap below zero, as areas is less than records here: with 10 records and 7 areas the
    // list ends at record 8, and 2 after it are not read.
    const std::uint64_t after = records - areas - 1;
    if (after > 0) line += ", " + counted(after, "record", "records") + " after it not read";
  } else {
    line += "the list ends with the file";
  }
  line += ".\n";
  // Only a list that runs to the end of the file reaches a cut-off last record.
  if (areas == records) line += partial_record_note(file_size, area::record_size);
  return line;
}

TableLayout table_layout(std::uint64_t areas) {
  // The count is the largest number shown, so its digits set the width: 120 areas take 3 columns.
  // The text columns are one less than their fields, whose length byte is not shown.
  return TableLayout({{"#", std::to_string(areas).size(), Align::right},
                      {"Area name", area::area_name.width - 1},
                      {"Group", 1},
                      {"Passthru", 3},
                      {"Path", area::area_path.width - 1},
                      {"Extra text", area::extra_text.width - 1},
                      {"Problems"}});
}

void append_row(const TableLayout& layout, std::uint64_t n, const EchomailAreaRecord& record,
                const RecordProblems& problems, bool utf8, std::string& out) {
  TableLine line(layout, out);
  line.cell(std::to_string(n));
  append_shown_text(line.begin_cell(), record.field(area::area_name), utf8);
  line.end_cell();
  if (record.byte(area::group_letter) == 0) {
    line.cell("-");
  } else {
    append_cp437_display_text(line.begin_cell(), group_letter(record), utf8);
    line.end_cell();
  }
  // Only 'F' means no; any other byte, zero included, counts as yes. The JSON form keeps the same
  // rule.
  line.cell(record.byte(area::passthru_flag) == 'F' ? "no" : "yes");
  append_shown_text(line.begin_cell(), record.field(area::area_path), utf8);
  line.end_cell();
  append_shown_text(line.begin_cell(), record.field(area::extra_text), utf8);
  line.end_cell();
  problems.append_joined(line.begin_cell());
  line.end_cell();
  line.end();
}

void append_json(std::uint64_t n, const EchomailAreaRecord& record, const RecordProblems& problems,
                 std::string& out) {
  JsonLine line(out);
  line.number("record", n);
  line.dos_text("area_name", text_of(record.field(area::area_name)));
  // Null keeps a missing group apart from a letter, where the table shows "-".
  if (record.byte(area::group_letter) == 0) {
    line.null("group_letter");
  } else {
    line.dos_text("group_letter", group_letter(record));
  }
  line.boolean("passthru", record.byte(area::passthru_flag) != 'F');
  line.dos_text("area_path", text_of(record.field(area::area_path)));
  line.dos_text("extra_text", text_of(record.field(area::extra_text)));
  line.texts("problems", problems.notes());
  line.end();
}

}  // namespace

void list_definitions(DefinitionReader& areas, std::uint64_t file_size, const ListingStyle& style,
                      ShowOutput& out) {
  const std::int32_t count = areas.count();
  const TableLayout layout = table_layout(static_cast<std::uint64_t>(count));
  if (!style.json) {
    out.text() += count_lines(static_cast<std::uint64_t>(count), file_size);
    if (count > 0) {
      out.text() += '\n';
      layout.append_heading(out.text());
    }
  }
  RecordProblems problems;
  std::uint64_t flagged = 0;
  for (std::int32_t n = 1; n <= count; ++n) {
    const EchomailAreaRecord& record = areas.read(n);
    // JSON notes name the letter in UTF-8 whatever the style's utf8 says.
    find_problems(record,
                  record_bytes_in_file(static_cast<std::uint64_t>(n), area::record_size, file_size),
                  style.json || style.utf8, problems);
    const auto number = static_cast<std::uint64_t>(n);
    if (style.json) {
      append_json(number, record, problems, out.text());
    } else {
      append_row(layout, number, record, problems, style.utf8, out.text());
    }
    // Counts records, not notes: an area with three problems adds one.
    if (!problems.empty()) ++flagged;
    // The text added after the loop, and the count line when there are no areas, is left in out
    // for the caller to send.
    out.send();
  }
  if (!style.json && flagged > 0) {
    out.text() += '\n' + counted(flagged, "area has", "areas have") +
                  " problems: a length byte larger than its field (the text shown is cut to the "
                  "field), a group letter outside A-Z or missing bytes.\n";
  }
}

}  // namespace tolka::show
