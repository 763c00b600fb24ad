#include "show/conversion_preview.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "convert/area_conversion.h"
#include "convert/text_fields.h"
#include "driver/command_text.h"
#include "errors/error_message.h"
#include "errors/failure.h"
#include "files/record_position.h"
#include "files/update_open.h"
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

// The two files as a run finds them: the host's names, and the DOS texts
// the run builds.
struct RunFiles {
  std::string adf_dos, adf_host;
  std::string mbases_dos, mbases_host;
};

void append_file_members(JsonLine& line, const RunFiles* files) {
  if (files == nullptr) {
    for (std::string_view name :
         {"definition_file", "definition_dos", "message_base_file", "message_base_dos"}) {
      line.null(name);
    }
    return;
  }
  line.text("definition_file", shown_name(files->adf_host, true));
  line.text("definition_dos", shown_name(files->adf_dos, true));
  line.text("message_base_file", shown_name(files->mbases_host, true));
  line.text("message_base_dos", shown_name(files->mbases_dos, true));
}

const char* outcome_of(const Tally& tally) {
  return tally.changed > 0 || tally.creates_file ? "changes" : "no_change";
}

class PreviewWriter {
 public:
  // records: the most a record number can be, written or kept.
  PreviewWriter(const ListingStyle& style, std::int32_t areas, std::uint64_t records,
                std::string& out)
      : style_(style),
        out_(out),
        layout_({{"Area", std::to_string(areas).size(), Align::right},
                 {"Record", std::to_string(records).size(), Align::right},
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
  void summary(std::int32_t areas, const Tally& tally, const RunFiles& files) {
    if (style_.json) {
      JsonLine line(out_);
      line.text("kind", "summary");
      line.text("outcome", outcome_of(tally));
      line.null("error");
      append_file_members(line, &files);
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
    if (tally.kept_after > 0) {
      out_ +=
          "To drop them, move MBASES.DAT aside first (it becomes the backup): a run then "
          "creates it with exactly the areas of DBRIDGE.ADF.\n";
    }
  }

  // A record after the last one a run writes: the run leaves it as it is.
  void kept(std::uint64_t record, const MessageBaseRecord& now) {
    const auto name = now.field(base::area_name);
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
    for (int column = 0; column < 2; ++column) {
      append_shown_text(line.begin_cell(), name, style_.utf8);
      line.end_cell();
    }
    line.cell("kept: after the last record written");
    line.end();
  }

 private:
  const ListingStyle& style_;
  std::string& out_;
  TableLayout layout_;
};

// Ends the preview as trouble that a run would meet: the error a run would
// end with, for the file it would end on.
[[noreturn]] void raise_run_failure(const std::string& shown_name, ErrorCode error,
                                    std::string_view when) {
  raise_show_failure(shown_name + ": " + std::string(error_message(error)) + " (a run would stop " +
                     std::string(when) + ")");
}

// The host's name for the file a path leads to, as the user may be shown it.
std::string found_name(FileSystem& files, FilePath path) {
  FoundFile found = files.find(path);
  return found.host_name.empty() ? std::string(path.dos) : std::move(found.host_name);
}

// The whole preview once the paths are known; trouble raises.
int preview_run(const RunPaths& paths, const RunFiles& run_files, const ListingStyle& style,
                FileSystem& files, ShowOutput& out) {
  const FilePath definition_path{paths.dos.definition_path, paths.typed.definition_path};
  const FilePath message_base_path{paths.dos.message_base_path, paths.typed.message_base_path};
  const std::string shown_adf = shown_name(run_files.adf_host, style.utf8);
  const std::string shown_mbases = shown_name(run_files.mbases_host, style.utf8);
  RecordFile definition_file(files);
  open_for_reading(definition_file, definition_path, shown_adf);
  DefinitionReader definitions(definition_file, shown_adf);
  const std::int32_t areas = definitions.count();
  if (!style.json) {
    out.text() += "A run reads " + shown_adf + "\nand writes " + shown_mbases + ".\n";
  }
  Tally tally;
  if (areas == 0) {
    // A run that counts no area never opens the message base file.
    PreviewWriter writer(style, areas, 0, out.text());
    if (!style.json) out.text() += "0 areas counted.\n";
    writer.summary(areas, tally, run_files);
    out.finish();
    return exit_done;
  }

  // The run opens MBASES.DAT for its first area, written or skipped, and
  // may fail there; it fails at its first write on a file it could open
  // only for reading.
  const UpdateForecast forecast = forecast_update(files, message_base_path);
  if (forecast.open_error != ErrorCode::none) {
    raise_run_failure(shown_mbases, forecast.open_error, "when it opens the file");
  }
  RecordReader current(files, message_base_path, shown_mbases, IfMissing::read_as_empty);
  tally.creates_file = !current.exists();
  const std::uint64_t records_now = records_in(current.size(), base::record_size);
  PreviewWriter writer(style, areas, std::max<std::uint64_t>(records_now, areas), out.text());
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
      if (forecast.write_error != ErrorCode::none) {
        raise_run_failure(shown_mbases, forecast.write_error, "at its first write");
      }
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
  for (auto record = static_cast<std::uint64_t>(written) + 1; record <= records_now; ++record) {
    current.read(record, now.bytes);
    writer.kept(record, now);
    out.send();
  }
  const auto records_written = static_cast<std::uint64_t>(written);
  tally.kept_after = records_now > records_written ? records_now - records_written : 0;
  writer.summary(areas, tally, run_files);
  out.finish();
  return tally.changed > 0 || tally.creates_file ? exit_changes : exit_done;
}

// In JSON the output ends with a summary on trouble too, so that a script
// reading only standard output sees the outcome.
void append_trouble_summary(const ShowFailure& failure, const RunFiles* run_files,
                            ShowOutput& out) {
  JsonLine line(out.text());
  line.text("kind", "summary");
  line.text("outcome", "trouble");
  line.text("error", shown_name(failure.text, true));
  append_file_members(line, run_files);
  line.end();
  try {
    out.send();
  } catch (const ShowFailure&) {
    // Standard output itself is the trouble: the error line tells it.
  }
}

}  // namespace

int preview_conversion(const std::string& adf_folder, const std::string& rg_folder,
                       const ListingStyle& style, FileSystem& files, ShowOutput& out) {
  std::optional<RunFiles> run_files;
  try {
    const RunPaths paths = paths_of_run(adf_folder, rg_folder);
    const FilePath definition_path{paths.dos.definition_path, paths.typed.definition_path};
    const FilePath message_base_path{paths.dos.message_base_path, paths.typed.message_base_path};
    run_files = RunFiles{paths.dos.definition_path, found_name(files, definition_path),
                         paths.dos.message_base_path, found_name(files, message_base_path)};
    return preview_run(paths, *run_files, style, files, out);
  } catch (const ShowFailure& failure) {
    if (style.json) append_trouble_summary(failure, run_files ? &*run_files : nullptr, out);
    throw;
  }
}

}  // namespace tolka::show
