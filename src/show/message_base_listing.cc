#include "show/message_base_listing.h"

#include <string_view>

#include "files/message_base_record.h"
#include "show/field_display.h"
#include "show/file_records.h"
#include "show/text_table.h"

namespace tolka::show {
namespace {

namespace base = message_base;

struct LabelledField {
  std::string_view label;
  RecordField field;
};

constexpr LabelledField text_fields[] = {
    {"name", base::area_name},
    {"short name", base::short_name},
    {"message path", base::message_path},
    {"condition 1", base::condition_1},
    {"condition 2", base::condition_2},
    {"condition 3", base::condition_3},
    {"condition 4", base::condition_4},
    {"extra text", base::extra_text},
};
static_assert(std::size(text_fields) == std::size(base::text_fields));

std::string record_notes(const MessageBaseRecord& record) {
  std::string notes;
  for (const LabelledField& text : text_fields) {
    add_note(notes, length_problem(text.label, record.field(text.field)));
  }
  return notes;
}

std::string count_line(std::size_t file_size) {
  const std::size_t records = records_in(file_size, base::record_size);
  return counted(records, "record", "records") + ".\n" +
         partial_record_note(file_size, base::record_size);
}

}  // namespace

std::string message_base_listing(std::span<const std::uint8_t> file, bool utf8) {
  TextTable table({{"#", Align::right},
                   {"Area name"},
                   {"Short"},
                   {"Message path"},
                   {"Condition 1"},
                   {"Condition 2"},
                   {"Condition 3"},
                   {"Condition 4"},
                   {"Group", Align::right},
                   {"Area", Align::right},
                   {"Problems", Align::left, true}});
  const std::size_t records = records_in(file.size(), base::record_size);
  std::size_t flagged = 0;
  for (std::size_t n = 1; n <= records; ++n) {
    const auto record = record_at<MessageBaseRecord>(file, n);
    std::string notes = record_notes(record);
    if (!notes.empty()) ++flagged;
    table.add_row({std::to_string(n), shown_text(record.field(base::area_name), utf8),
                   shown_text(record.field(base::short_name), utf8),
                   shown_text(record.field(base::message_path), utf8),
                   shown_text(record.field(base::condition_1), utf8),
                   shown_text(record.field(base::condition_2), utf8),
                   shown_text(record.field(base::condition_3), utf8),
                   shown_text(record.field(base::condition_4), utf8),
                   std::to_string(record.byte(base::group_index)),
                   std::to_string(record.u16(base::area_number)), std::move(notes)});
  }

  std::string out = count_line(file.size());
  if (records == 0) return out;
  out += '\n';
  out += table.render();
  if (flagged > 0) {
    out += '\n' + counted(flagged, "record has", "records have") +
           " a length byte larger than its field; the text shown is cut to the field.\n";
  }
  return out;
}

}  // namespace tolka::show
