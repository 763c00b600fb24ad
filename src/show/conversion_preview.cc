#include "show/conversion_preview.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "convert/area_conversion.h"
#include "convert/text_fields.h"
#include "driver/command_text.h"
#include "errors/failure.h"
#include "show/definition_reader.h"
#include "show/field_display.h"
#include "show/json_line.h"
#include "show/message_base_fields.h"
#include "show/record_problems.h"
#include "show/record_reader.h"
#include "show/show_failure.h"
#include "show/table_layout.h"

namespace tolka::show {
namespace {

namespace area = echomail_area;
namespace base = message_base;

// The two paths exactly as the converter takes them from its command tail,
// the text its two arguments make when joined by one blank: upper-cased,
// and as typed, which a host whose names have case tries first.
RunPaths paths_of_run(const std::string& adf_folder, const std::string& rg_folder) {
  try {
    return run_paths(adf_folder + ' ' + rg_folder);
  } catch (const Failure&) {
    raise_show_failure("ADF-FOLDER and RG-FOLDER do not give tolka two folders (try --help)");
  }
}

// How record n of MBASES.DAT compares with what a run would write there.
struct RecordChange {
  bool is_new = false;  // no byte of it in the file yet
  bool changes = false;
  std::vector<std::string_view> fields;  // labels, or member names for JSON
};

void compare(const MessageBaseRecord& now, std::size_t bytes_in_file, const MessageBaseRecord& then,
             bool json, RecordChange& change) {
  change.is_new = bytes_in_file == 0;
  change.fields.clear();
  for (const NamedField& named : base_fields::all) {
    const RecordField field = named.field;
    const bool missing = field.end() > bytes_in_file;
    const auto a = now.field(field), b = then.field(field);
    if (missing || !std::equal(a.begin(), a.end(), b.begin())) {
      change.fields.push_back(json ? named.json_name : named.label);
    }
  }
  change.changes = !change.fields.empty();
}

struct Tally {
  std::uint64_t changed = 0;
  std::uint64_t unchanged = 0;
  std::uint64_t kept_after = 0;
  bool creates_file = false;
};

class PreviewWriter {
 public:
  PreviewWriter(const ListingStyle& style, std::int32_t areas, std::string& out)
      : style_(style),
        out_(out),
        layout_({{"Area", std::to_string(areas).size(), Align::right},
                 {"Record", std::to_string(areas).size(), Align::right},
                 {"Now", base::area_name.width - 1},
                 {"After the run", base::area_name.width - 1},
                 {"Changes"}}) {}

  // What the two files hold now, and the table's heading.
  void heading(std::int32_t areas, const RecordReader& current) {
    if (style_.json) return;
    out_ += counted(static_cast<std::uint64_t>(areas), "area", "areas") + " counted; ";
    if (current.exists()) {
      out_ += "MBASES.DAT holds " +
              counted(records_in(current.size(), base::record_size), "record", "records") + ".\n" +
              partial_record_note(current.size(), base::record_size);
    } else {
      out_ += "MBASES.DAT does not exist: a run creates it.\n";
    }
    out_ += '\n';
    layout_.append_heading(out_);
  }

  void written(std::int32_t n, std::int32_t record, const MessageBaseRecord& now,
               const MessageBaseRecord& then, const RecordChange& change) {
    const auto now_name = now.field(base::area_name), then_name = then.field(base::area_name);
    if (style_.json) {
      JsonLine line(out_);
      line.text("kind", "write");
      line.number("area", static_cast<std::uint64_t>(n));
      line.number("record", static_cast<std::uint64_t>(record));
      if (change.is_new) {
        line.null("current_name");
      } else {
        line.dos_text("current_name", text_of(now_name));
      }
      line.dos_text("area_name", text_of(then_name));
      line.boolean("changes", change.changes);
      line.texts("changed_fields", change.fields);
      line.end();
      return;
    }
    TableLine line(layout_, out_);
    line.cell(std::to_string(n));
    line.cell(std::to_string(record));
    if (change.is_new) {
      line.cell("(new)");
    } else {
      append_shown_text(line.begin_cell(), now_name, style_.utf8);
      line.end_cell();
    }
    append_shown_text(line.begin_cell(), then_name, style_.utf8);
    line.end_cell();
    std::string& changes = line.begin_cell();
    if (change.is_new) {
      changes += "new record";
    } else if (!change.changes) {
      changes += "none";
    } else {
      for (std::size_t i = 0; i < change.fields.size(); ++i) {
        if (i > 0) changes += ", ";
        changes += change.fields[i];
      }
    }
    line.end_cell();
    line.end();
  }

  void skipped(std::int32_t n, const EchomailAreaRecord& skipped_area) {
    const auto name = skipped_area.field(area::area_name);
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
    line.cell("-");
    line.cell("");
    append_shown_text(line.begin_cell(), name, style_.utf8);
    line.end_cell();
    line.cell("skipped: passthru area");
    line.end();
  }

  // With no area a run never opens MBASES.DAT: every record it holds is
  // kept, however many that is.
  void summary(std::int32_t areas, const Tally& tally) {
    if (style_.json) {
      JsonLine line(out_);
      line.text("kind", "summary");
      line.number("areas", static_cast<std::uint64_t>(areas));
      line.number("would_change", tally.changed);
      line.number("unchanged", tally.unchanged);
      if (areas == 0) {
        line.null("kept_after_last");
      } else {
        line.number("kept_after_last", tally.kept_after);
      }
      line.boolean("creates_file", tally.creates_file);
      line.end();
      return;
    }
    if (areas == 0) {
      out_ +=
          "0 records would change, 0 stay as they are; a run does not open MBASES.DAT, so "
          "all its records are kept.\n";
      return;
    }
    out_ += '\n' + counted(tally.changed, "record would change", "records would change") + ", " +
            std::to_string(tally.unchanged) +
            (tally.unchanged == 1 ? " stays as it is, " : " stay as they are, ") +
            counted(tally.kept_after, "record after the last one is kept",
                    "records after the last one are kept");
    out_ += tally.creates_file ? "; MBASES.DAT would be created.\n" : ".\n";
  }

 private:
  const ListingStyle& style_;
  std::string& out_;
  TableLayout layout_;
};

}  // namespace

int preview_conversion(const std::string& adf_folder, const std::string& rg_folder,
                       const ListingStyle& style, FileSystem& files, ShowOutput& out) {
  const RunPaths paths = paths_of_run(adf_folder, rg_folder);
  const FilePath definition_path{paths.dos.definition_path, paths.typed.definition_path};
  const FilePath message_base_path{paths.dos.message_base_path, paths.typed.message_base_path};
  const std::string shown_adf = shown_name(paths.dos.definition_path, style.utf8);
  const std::string shown_mbases = shown_name(paths.dos.message_base_path, style.utf8);
  RecordFile definition_file(files);
  open_for_reading(definition_file, definition_path, shown_adf);
  DefinitionReader definitions(definition_file, shown_adf);
  const std::int32_t areas = definitions.count();
  if (!style.json) {
    out.text() += "A run reads " + shown_adf + "\nand writes " + shown_mbases + ".\n";
  }
  PreviewWriter writer(style, areas, out.text());
  Tally tally;
  if (areas == 0) {
    // A run that counts no area never opens the message base file.
    if (!style.json) out.text() += "0 areas counted.\n";
    writer.summary(areas, tally);
    out.finish();
    return exit_done;
  }

  RecordReader current(files, message_base_path, shown_mbases, IfMissing::read_as_empty);
  tally.creates_file = !current.exists();
  writer.heading(areas, current);
  out.send();

  // One buffer for the whole run, zero at the start, as the run keeps it.
  MessageBaseRecord then;
  MessageBaseRecord now;
  RecordChange change;
  std::int32_t written = 0;
  for (std::int32_t n = 1; n <= areas; ++n) {
    EchomailAreaRecord& next = definitions.read(n);
    if (prepare_output_record(next, n, then)) {
      ++written;
      const std::size_t got = current.read(static_cast<std::uint64_t>(written), now.bytes);
      compare(now, got, then, style.json, change);
      ++(change.changes ? tally.changed : tally.unchanged);
      writer.written(n, written, now, then, change);
    } else {
      writer.skipped(n, next);
    }
    out.send();
  }
  const std::uint64_t records_now = records_in(current.size(), base::record_size);
  const auto records_written = static_cast<std::uint64_t>(written);
  tally.kept_after = records_now > records_written ? records_now - records_written : 0;
  writer.summary(areas, tally);
  out.finish();
  return tally.changed > 0 || tally.creates_file ? exit_changes : exit_done;
}

}  // namespace tolka::show
