/*
 * Lists every record of a message base file, as a table or as JSON lines. The table of named
 * fields drives the checks and the JSON members, while the table columns are spelled out by hand
 * in table_layout and append_row, which have to match. The listing sizes the layout from the
 * record count, then reads, checks, formats and sends one record at a time, reusing the same
 * record and problems objects.
 */
#include "show/message_base_listing.h"

#include "convert/text_fields.h"
#include "files/message_base_record.h"
#include "show/field_display.h"
#include "show/json_line.h"
#include "show/message_base_fields.h"
#include "show/record_problems.h"
#include "show/table_layout.h"

namespace tolka::show {
namespace {

namespace base = message_base;

// Only text fields carry a length byte that can claim too much, so the other forms are passed
// over. The label, not the JSON name, goes into the note.
void find_problems(const MessageBaseRecord& record, std::size_t bytes_in_file,
                   RecordProblems& problems) {
  problems.clear();
  for (const NamedField& named : base_fields::all) {
    if (named.form == FieldForm::text) {
      problems.add(length_problem(named.label, record.field(named.field)));
    }
  }
  problems.add(missing_bytes_problem(bytes_in_file, base::record_size));
}

void append_json(std::uint64_t n, const MessageBaseRecord& record, const RecordProblems& problems,
                 std::string& out) {
  JsonLine line(out);
  line.number("record", n);
  for (const NamedField& named : base_fields::all) {
    const auto bytes = record.field(named.field);
    // There is no default: a form added to FieldForm needs a case here, or its fields drop out of
    // the JSON without a sign.
    switch (named.form) {
      case FieldForm::text:
        line.dos_text(named.json_name, text_of(bytes));
        break;
      case FieldForm::word:
        line.number(named.json_name, record.u16(named.field));
        break;
      case FieldForm::byte:
        line.number(named.json_name, record.byte(named.field));
        break;
      case FieldForm::bytes:
        line.numbers(named.json_name, bytes);
        break;
      // Unused bytes add no member, so they cannot be seen in this listing.
      case FieldForm::unused:
        break;
    }
  }
  line.texts("problems", problems.notes());
  line.end();
}

// A text column is its field less the length byte. Group takes 3 digits for a byte of up to 255,
// Area 5 for a word of up to 65535.
TableLayout table_layout(std::uint64_t records) {
  return TableLayout({{"#", std::to_string(records).size(), Align::right},
                      {"Area name", base::area_name.width - 1},
                      {"Short", base::short_name.width - 1},
                      {"Message path", base::message_path.width - 1},
                      {"Condition 1", base::condition_1.width - 1},
                      {"Condition 2", base::condition_2.width - 1},
                      {"Condition 3", base::condition_3.width - 1},
                      {"Condition 4", base::condition_4.width - 1},
                      {"Group", 3, Align::right},
                      {"Area", 5, Align::right},
                      {"Problems"}});
}

void append_row(const TableLayout& layout, std::uint64_t n, const MessageBaseRecord& record,
                const RecordProblems& problems, bool utf8, std::string& out) {
  TableLine line(layout, out);
  line.cell(std::to_string(n));
  // Cells are matched to columns by position, so this order has to follow table_layout. The preset
  // fields and the extra text have no column and appear in JSON only.
  for (const RecordField text :
       {base::area_name, base::short_name, base::message_path, base::condition_1, base::condition_2,
        base::condition_3, base::condition_4}) {
    append_shown_text(line.begin_cell(), record.field(text), utf8);
    line.end_cell();
  }
  line.cell(std::to_string(record.byte(base::group_index)));
  line.cell(std::to_string(record.u16(base::area_number)));
  // The notes come last, in the one column without a set width, and the cell is written even when
  // there are none.
  problems.append_joined(line.begin_cell());
  line.end_cell();
  line.end();
}

}  // namespace

void list_message_bases(RecordReader& file, const ListingStyle& style, ShowOutput& out) {
  // A partial last record counts as one: with records of 100 bytes, a file of 250 would give 3.
  const std::uint64_t records = records_in(file.size(), base::record_size);
  const TableLayout layout = table_layout(records);
  if (!style.json) {
    out.text() += counted(records, "record", "records") + ".\n";
    out.text() += partial_record_note(file.size(), base::record_size);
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
    // Must run for each record before formatting, as it also clears the notes left by the one
    // before.
    find_problems(record, got, problems);
    if (style.json) {
      append_json(n, record, problems, out.text());
    } else {
      append_row(layout, n, record, problems, style.utf8, out.text());
    }
    if (!problems.empty()) ++flagged;
    out.send();
  }
  // JSON leaves this out, so each line of its output stays a record; the notes are in the
  // "problems" member there.
  if (!style.json && flagged > 0) {
    out.text() += '\n' + counted(flagged, "record has", "records have") +
                  " problems: a length byte larger than its field (the text shown is cut to the "
                  "field) or missing bytes.\n";
  }
}

}  // namespace tolka::show
