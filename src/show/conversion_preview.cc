#include "show/conversion_preview.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "convert/area_conversion.h"
#include "driver/command_text.h"
#include "errors/error_message.h"
#include "errors/failure.h"
#include "files/record_position.h"
#include "files/update_open.h"
#include "show/definition_reader.h"
#include "show/field_display.h"
#include "show/json_line.h"
#include "show/preview_writer.h"
#include "show/record_reader.h"
#include "show/show_failure.h"

namespace tolka::show {
namespace {

// The two paths exactly as the converter takes them from its command tail,
// the text its two arguments make when joined by one blank: upper-cased,
// and as typed, which a host whose names have case tries first.
FilePaths paths_of_run(const std::string& adf_folder, const std::string& rg_folder) {
  try {
    return file_paths(command_text(adf_folder + ' ' + rg_folder));
  } catch (const Failure&) {
    raise_show_failure("ADF-FOLDER and RG-FOLDER do not give tolka two folders (try --help)");
  }
}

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

// Each area as a run takes it, with one record buffer for the whole run,
// zero at the start, as the run keeps it; a run that could open MBASES.DAT
// only for reading (write_error) stops at its first record. Gives the
// number of records written.
std::int32_t preview_areas(DefinitionReader& definitions, RecordReader& current,
                           ErrorCode write_error, const std::string& shown_mbases,
                           const ListingStyle& style, PreviewWriter& writer, Tally& tally,
                           ShowOutput& out) {
  MessageBaseRecord then;
  MessageBaseRecord now;
  RecordChange change;
  std::int32_t written = 0;
  for (std::int32_t n = 1; n <= definitions.count(); ++n) {
    EchomailAreaRecord& next = definitions.read(n);
    if (prepare_output_record(next, n, then)) {
      if (write_error != ErrorCode::none) {
        raise_run_failure(shown_mbases, write_error, "at its first write");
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
  return written;
}

// The whole preview once the paths are known; trouble raises.
int preview_run(const RunFiles& run_files, const ListingStyle& style, FileSystem& files,
                ShowOutput& out) {
  const std::string shown_adf = shown_name(run_files.adf_host, style.utf8);
  const std::string shown_mbases = shown_name(run_files.mbases_host, style.utf8);
  RecordFile definition_file(files);
  open_for_reading(definition_file, run_files.adf, shown_adf);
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
  const UpdateForecast forecast = forecast_update(files, run_files.mbases);
  if (forecast.open_error != ErrorCode::none) {
    raise_run_failure(shown_mbases, forecast.open_error, "when it opens the file");
  }
  RecordReader current(files, run_files.mbases, shown_mbases, IfMissing::read_as_empty);
  tally.creates_file = !current.exists();
  const std::uint64_t records_now = records_in(current.size(), message_base::record_size);
  PreviewWriter writer(style, areas, std::max<std::uint64_t>(records_now, areas), out.text());
  writer.heading(areas, current);
  out.send();

  const std::int32_t written = preview_areas(definitions, current, forecast.write_error,
                                             shown_mbases, style, writer, tally, out);
  for (auto record = static_cast<std::uint64_t>(written) + 1; record <= records_now; ++record) {
    MessageBaseRecord now;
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
    FilePaths paths = paths_of_run(adf_folder, rg_folder);
    std::string adf_host = found_name(files, paths.definition_path);
    std::string mbases_host = found_name(files, paths.message_base_path);
    run_files = RunFiles{std::move(paths.definition_path), std::move(adf_host),
                         std::move(paths.message_base_path), std::move(mbases_host)};
    return preview_run(*run_files, style, files, out);
  } catch (const ShowFailure& failure) {
    if (style.json) append_trouble_summary(failure, run_files ? &*run_files : nullptr, out);
    throw;
  }
}

}  // namespace tolka::show
