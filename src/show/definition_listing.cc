#include "show/definition_listing.h"

#include "files/echomail_area_record.h"
#include "platform/cp437.h"
#include "show/field_display.h"
#include "show/file_records.h"
#include "show/text_table.h"

namespace tolka::show {
namespace {

namespace area = echomail_area;

std::string group_cell(std::uint8_t letter, bool utf8) {
  if (letter == 0) return "-";
  return cp437_display_text(std::string_view(reinterpret_cast<const char*>(&letter), 1), utf8);
}

std::string area_notes(const EchomailAreaRecord& record, bool utf8) {
  std::string notes;
  add_note(notes, length_problem("name", record.field(area::area_name)));
  add_note(notes, length_problem("path", record.field(area::area_path)));
  add_note(notes, length_problem("extra text", record.field(area::extra_text)));
  const std::uint8_t letter = record.byte(area::group_letter);
  if (letter != 0 && (letter < 'A' || letter > 'Z')) {
    add_note(notes, "group " + group_cell(letter, utf8) + " is not A-Z: index 0");
  }
  return notes;
}

// What ends the list, and what the file holds beyond it.
std::string count_line(std::size_t areas, std::size_t file_size) {
  const std::size_t records = records_in(file_size, area::record_size);
  std::string line = counted(areas, "area", "areas") + " counted; ";
  if (areas < records) {
    line += "the list ends at record " + std::to_string(areas + 1) + " (end mark 0)";
    const std::size_t after = records - areas - 1;
    if (after > 0) line += ", " + counted(after, "record", "records") + " after it not read";
  } else {
    line += "the list ends with the file";
  }
  line += ".\n";
  if (areas == records) line += partial_record_note(file_size, area::record_size);
  return line;
}

}  // namespace

std::string definition_listing(std::span<const std::uint8_t> file, bool utf8) {
  std::vector<EchomailAreaRecord> areas;
  const std::size_t records = records_in(file.size(), area::record_size);
  for (std::size_t n = 1; n <= records; ++n) {
    EchomailAreaRecord record = record_at<EchomailAreaRecord>(file, n);
    if (record.byte(area::end_mark) == 0) break;
    areas.push_back(record);
  }

  TextTable table({{"#", Align::right},
                   {"Area name"},
                   {"Group"},
                   {"Passthru"},
                   {"Path"},
                   {"Extra text"},
                   {"Problems", Align::left, true}});
  std::size_t flagged = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const EchomailAreaRecord& record = areas[i];
    std::string notes = area_notes(record, utf8);
    if (!notes.empty()) ++flagged;
    table.add_row({std::to_string(i + 1), shown_text(record.field(area::area_name), utf8),
                   group_cell(record.byte(area::group_letter), utf8),
                   record.byte(area::passthru_flag) == 'F' ? "no" : "yes",
                   shown_text(record.field(area::area_path), utf8),
                   shown_text(record.field(area::extra_text), utf8), std::move(notes)});
  }

  std::string out = count_line(areas.size(), file.size());
  if (areas.empty()) return out;
  out += '\n';
  out += table.render();
  if (flagged > 0) {
    out += '\n' + counted(flagged, "area has", "areas have") +
           " problems: a length byte larger than its field (the text shown is cut to the "
           "field) or a group letter outside A-Z.\n";
  }
  return out;
}

}  // namespace tolka::show
