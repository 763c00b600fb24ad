/*
 * Turns the events of a preview into text, appended to a string that the caller owns and sends.
 * Depending on style_.json, an event becomes a JSON object told apart by its kind, or a table row
 * whose cells must follow the column order of the layout. The caller gives the heading before any
 * row, then the rows as the run goes, the kept records after it, and the summary last, because the
 * tally is complete only then.
 */
#include "show/preview/preview_writer.h"

#include <algorithm>

#include "convert/text_fields.h"
#include "files/record_position.h"
#include "show/output/field_display.h"
#include "show/output/prose_lines.h"
#include "show/output/record_problems.h"

namespace tolka::show {
namespace {

// The narrowest the Changes column is in 80 columns: this note stays whole.
constexpr std::string_view skipped_note = "skipped: passthru area";

}  // namespace

// Both branches must give the same four names in the same order, so that a script finds the
// members whether or not the paths were known. The names are shown as UTF-8 whatever the style
// says, since they go only into JSON.
void append_file_members(JsonLine& line, const RunFiles* files) {
  if (files == nullptr) {
    for (std::string_view name :
         {"definition_file", "definition_dos", "message_base_file", "message_base_dos"}) {
      line.null(name);
    }
    return;
  }
  line.text("definition_file", shown_name(files->adf_host, true));
  line.text("definition_dos", shown_name(files->adf.dos(), true));
  line.text("message_base_file", shown_name(files->mbases_host, true));
  line.text("message_base_dos", shown_name(files->mbases.dos(), true));
}

// The preview's observer picks the exit status by the same test, so the two must change together.
// Kept records and a partial record do not count as changes.
const char* outcome_of(const Tally& tally) {
  return tally.changed > 0 || tally.creates_file ? "changes" : "no_change";
}

// Rows are sent as they come, so the widths must fit the largest numbers from the start: 12 areas
// and 250 records give number columns of 2 and 3 characters. The length of skipped_note, 22, goes
// to table_fit as the least room for Changes. Both style and out are held by reference and must
// outlive the writer.
PreviewWriter::PreviewWriter(const ListingStyle& style, std::int32_t areas, std::uint64_t records,
                             std::string& out)
    : style_(style),
      out_(out),
      layout_({{"Area", std::to_string(areas).size(), Align::right},
               {"Record", std::to_string(records).size(), Align::right},
               {"Now", message_base::area_name.width - 1, Align::left, true},
               {"After the run", message_base::area_name.width - 1, Align::left, true},
               {"Changes"}},
              table_fit(style, skipped_note.size())) {}

void PreviewWriter::heading(std::int32_t areas, const RecordReader& current) {
  if (style_.json) return;
  out_ += counted(static_cast<std::uint64_t>(areas), "area", "areas") + " counted; ";
  if (current.exists()) {
    out_ += "MBASES.DAT holds " +
            counted(records_in(current.size(), message_base::record_size), "record", "records") +
            ".\n";
    append_prose(out_, partial_record_note(current.size(), message_base::record_size));
  } else {
    out_ += "MBASES.DAT does not exist: a run creates it.\n";
  }
  out_ += '\n';
  layout_.append_heading(out_);
}

void PreviewWriter::written(std::int32_t n, std::int32_t record, const MessageBaseRecord& current,
                            bool is_new, const MessageBaseRecord& after_run,
                            const FieldChanges& changes) {
  const auto current_name = current.field(message_base::area_name),
             after_run_name = after_run.field(message_base::area_name);
  if (style_.json) {
    JsonLine line(out_);
    line.text("kind", "write");
    line.number("area", static_cast<std::uint64_t>(n));
    line.number("record", static_cast<std::uint64_t>(record));
    // Null tells a record the file does not hold yet from one whose name is empty.
    if (is_new) {
      line.null("current_name");
    } else {
      line.dos_text("current_name", text_of(current_name));
    }
    line.dos_text("area_name", text_of(after_run_name));
    append_changes_members(changes, line);
    line.end();
    return;
  }
  TableLine line(layout_, out_);
  line.cell(std::to_string(n));
  line.cell(std::to_string(record));
  if (is_new) {
    line.cell("(new)");
  } else {
    append_shown_text(line.begin_cell(), current_name, style_.utf8);
    line.end_cell();
  }
  append_shown_text(line.begin_cell(), after_run_name, style_.utf8);
  line.end_cell();
  std::string& cell = line.begin_cell();
  if (is_new) {
    cell += "new record";
  } else {
    append_changes_cell(changes, cell);
  }
  line.end_cell();
  line.end();
}

void PreviewWriter::skipped(std::int32_t n, const EchomailAreaRecord& skipped_area) {
  const auto name = skipped_area.field(echomail_area::area_name);
  if (style_.json) {
    JsonLine line(out_);
    line.text("kind", "skip");
    line.number("area", static_cast<std::uint64_t>(n));
    line.dos_text("area_name", text_of(name));
    line.end();
    return;
  }
  TableLine line(layout_, out_);
  line.cell(std::to_string(n));
  // Nothing is written for a skipped area, so it has no record number and no name under Now; the
  // name in the next column only tells which area it is.
  line.cell("-");
  line.cell("");
  append_shown_text(line.begin_cell(), name, style_.utf8);
  line.end_cell();
  line.cell(skipped_note);
  line.end();
}

void PreviewWriter::summary(std::int32_t areas, const Tally& tally, const RunFiles& files) {
  if (style_.json) {
    JsonLine line(out_);
    line.text("kind", "summary");
    line.text("outcome", outcome_of(tally));
    // The trouble summary puts its message under this same name, so a script can test one member
    // for both endings.
    line.null("error");
    append_file_members(line, &files);
    line.number("areas", static_cast<std::uint64_t>(areas));
    line.number("would_change", tally.changed);
    line.number("unchanged", tally.unchanged);
    // The file was not opened, so the count is unknown; a 0 would claim that no record is kept.
    if (areas == 0) {
      line.null("kept_after_last");
    } else {
      line.number("kept_after_last", tally.kept_after);
    }
    line.boolean("creates_file", tally.creates_file);
    if (tally.partial_record > 0) {
      line.number("partial_record", tally.partial_record);
      line.number("partial_bytes", tally.partial_bytes);
    }
    line.end();
    return;
  }
  if (areas == 0) {
    append_prose(out_,
                 "0 records would change, 0 stay as they are; a run does not open MBASES.DAT, so "
                 "all its records are kept.\n");
    return;
  }
  append_prose(out_, '\n' + counted(tally.changed, "record would change", "records would change") +
                         ", " + std::to_string(tally.unchanged) +
                         (tally.unchanged == 1 ? " stays as it is, " : " stay as they are, ") +
                         counted(tally.kept_after, "record after the last one is kept",
                                 "records after the last one are kept") +
                         (tally.creates_file ? "; MBASES.DAT would be created.\n" : ".\n"));
  // The one way to drop kept records: cut the file where the run's records end.
  const std::uint64_t written = tally.changed + tally.unchanged;
  // Unchanged records are written too, so 3 changed and 2 unchanged put the cut after 5 records.
  // When every area is skipped nothing is written, and the advice is left out because it would cut
  // the file to 0 bytes.
  if (tally.kept_after > 0 && written > 0) {
    out_ +=
        "To drop them after a run that ended with \"Done!\": back up MBASES.DAT,\nthen cut it to " +
        std::to_string(written * message_base::record_size) + " bytes (the " +
        counted(written, "record a run writes).\n", "records a run writes).\n");
  }
}

void PreviewWriter::kept(std::uint64_t record, const MessageBaseRecord& current) {
  const auto name = current.field(message_base::area_name);
  if (style_.json) {
    JsonLine line(out_);
    line.text("kind", "keep");
    line.number("record", record);
    line.dos_text("area_name", text_of(name));
    line.end();
    return;
  }
  TableLine line(layout_, out_);
  line.cell("-");
  line.cell(std::to_string(record));
  // The record stays as it is, so the same name goes under both Now and After the run.
  for (int column = 0; column < 2; ++column) {
    append_shown_text(line.begin_cell(), name, style_.utf8);
    line.end_cell();
  }
  line.cell("kept: after the last record written");
  line.end();
}

}  // namespace tolka::show
