#include "show/conversion_preview.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "driver/command_text.h"
#include "driver/console.h"
#include "driver/conversion_run.h"
#include "driver/program_state.h"
#include "errors/error_code.h"
#include "errors/failure.h"
#include "files/echomail_area_record.h"
#include "files/record_position.h"
#include "show/dry_run_files.h"
#include "show/field_display.h"
#include "show/json_line.h"
#include "show/preview_writer.h"
#include "show/prose_lines.h"
#include "show/record_problems.h"
#include "show/record_reader.h"
#include "show/shared_open_files.h"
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

// The console the run is given: it shows nothing and has no keys.
class SilentScreen final : public ScreenWriter, public ConsoleHost {
 public:
  void text(std::string_view, TextSource) override {}
  void line_end() override {}
  bool to_column_1() override { return true; }
  void report(std::string_view) override {}
  void flush() override {}
  void flush_when_due() override {}

  std::chrono::steady_clock::time_point now() const override { return {}; }
  bool output_is_console() const override { return false; }
  bool input_is_console() const override { return false; }
  void write(std::string_view) override {}
  ErrorCode output_refusal() const override { return ErrorCode::none; }
  void write_to_error_output(std::string_view) override {}
  std::string poll_key() override { return {}; }
  void wait_for_any_key() override {}
  TerminalSize terminal_size() const override { return {}; }
  bool terminal_is_utf8() const override { return false; }
  void set_restore_bytes(std::string_view) override {}
};

// Follows the run over the dry-run file system: at its first open of
// MBASES.DAT the files and the counts, then a row for each area as the run
// ends its step (each record it writes compared with the record in the
// file), and after the run the records it keeps and the summary.
class RunComparison final : public DryRunFileSystem::Observer {
 public:
  RunComparison(const RunFiles& run_files, const ListingStyle& style, FileSystem& files,
                const ProgramState& state, ShowOutput& out)
      : run_files_(run_files),
        style_(style),
        files_(files),
        state_(state),
        out_(out),
        shown_adf_(shown_name(run_files.adf_host, style.utf8)),
        shown_mbases_(shown_name(run_files.mbases_host, style.utf8)) {}

  const std::string& shown_adf() const { return shown_adf_; }
  const std::string& shown_mbases() const { return shown_mbases_; }
  // When a run would not follow a link on the way to MBASES.DAT: which
  // link, and where it points; else empty.
  std::string refused_link() const {
    const FoundFile found = files_.find(run_files_.mbases);
    if (found.refused_link.empty()) return {};
    return "; " + shown_name(found.refused_link, style_.utf8) +
           " is a link another user made, to " + shown_name(found.refused_link_target, style_.utf8);
  }
  // The write a run would stop at, as the preview names it.
  std::string next_write() const {
    if (records_written_ == 0) return "at its first write";
    return "when it writes record " + std::to_string(records_written_ + 1);
  }
  // The run has failed: what it still closes on the way out is no step.
  void stop() { stopped_ = true; }

  void opened(FilePath path) override {
    if (stopped_ || in_file_ || !is_message_base(path)) return;
    in_file_.emplace(files_, run_files_.mbases, shown_mbases_, IfMissing::read_as_empty);
    tally_.creates_file = !in_file_->exists();
    records_now_ = records_in(in_file_->size(), message_base::record_size);
    const std::int32_t areas = state_.area_count;
    writer_.emplace(style_, areas, std::max<std::uint64_t>(records_now_, areas), out_.text());
    files_line();
    writer_->heading(areas, *in_file_);
    out_.send();
  }

  void written(FilePath path, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    if (stopped_ || !in_file_ || !is_message_base(path)) return;
    const std::uint64_t record = offset / message_base::record_size + 1;
    std::copy_n(bytes.begin(), std::min(bytes.size(), after_run_.bytes.size()),
                after_run_.bytes.begin());
    const std::size_t got = in_file_->read(record, current_.bytes);
    compare(current_, got, after_run_, style_.json, change_);
    ++(change_.changes ? tally_.changed : tally_.unchanged);
    records_written_ = record;
    shown_area_ = state_.current_area;
    writer_->written(shown_area_, static_cast<std::int32_t>(record), current_, after_run_, change_);
    out_.send();
  }

  void closed(FilePath path) override {
    if (stopped_ || !writer_ || !is_message_base(path)) return;
    // The step of an area that wrote nothing; the close after the sync at
    // the end of the run is no area's.
    if (state_.current_area == shown_area_) return;
    shown_area_ = state_.current_area;
    writer_->skipped(shown_area_, state_.area);
    out_.send();
  }

  // After the whole run: the records it leaves as they are, and the summary.
  int finish() {
    const std::int32_t areas = state_.area_count;
    if (areas == 0) {
      // A run that counts no area never opens the message base file.
      writer_.emplace(style_, areas, 0, out_.text());
      files_line();
      if (!style_.json) out_.text() += "0 areas counted.\n";
    } else {
      for (std::uint64_t record = records_written_ + 1; record <= records_now_; ++record) {
        in_file_->read(record, current_.bytes);
        writer_->kept(record, current_);
        out_.send();
      }
      tally_.kept_after = records_now_ > records_written_ ? records_now_ - records_written_ : 0;
    }
    writer_->summary(areas, tally_, run_files_);
    out_.finish();
    return tally_.changed > 0 || tally_.creates_file ? exit_changes : exit_done;
  }

 private:
  bool is_message_base(FilePath path) const { return path.dos == run_files_.mbases.dos(); }

  void files_line() {
    const std::uint64_t adf_size = definition_size();
    if (adf_size % echomail_area::record_size != 0) {
      tally_.partial_record = records_in(adf_size, echomail_area::record_size);
      tally_.partial_bytes = adf_size % echomail_area::record_size;
    }
    if (!style_.json) {
      out_.text() += "A run reads " + shown_adf_ + "\nand writes " + shown_mbases_ + ".\n";
      append_prose(out_.text(),
                   partial_record_note(adf_size, echomail_area::record_size, "DBRIDGE.ADF"));
    }
  }

  // The size of DBRIDGE.ADF, read through the file the run has open (so
  // that it takes no file handle of its own); 0 where it cannot be had.
  std::uint64_t definition_size() {
    const OpenResult opened = files_.open(run_files_.adf, Access::read_only);
    if (opened.error != ErrorCode::none) return 0;
    const SizeResult size = files_.size(opened.handle);
    static_cast<void>(files_.close(opened.handle));
    return size.error == ErrorCode::none ? size.bytes : 0;
  }

  const RunFiles& run_files_;
  const ListingStyle& style_;
  FileSystem& files_;
  const ProgramState& state_;
  ShowOutput& out_;
  const std::string shown_adf_;
  const std::string shown_mbases_;
  std::optional<RecordReader> in_file_;
  std::optional<PreviewWriter> writer_;
  std::uint64_t records_now_ = 0;
  std::uint64_t records_written_ = 0;
  std::int32_t shown_area_ = 0;
  Tally tally_;
  RecordChange change_;
  MessageBaseRecord current_;    // the record in the file now
  MessageBaseRecord after_run_;  // the record the run writes there
  bool stopped_ = false;
};

// The failure a run ends with, as trouble for the file it ends on.
[[noreturn]] void raise_run_failure(const Failure& failure, const RunComparison& comparison) {
  switch (failure.step) {
    case Step::open_message_base:
      raise_run_failure(comparison.shown_mbases(), failure.error,
                        "when it opens the file" + comparison.refused_link());
    case Step::write_message_base:
      // The dry run stores every write but one past the file-size limit; a
      // file opened read-only refuses the first.
      raise_run_failure(comparison.shown_mbases(), failure.error, comparison.next_write());
    case Step::close_message_base:
    case Step::reopen_message_base:
    case Step::sync_message_base:
      raise_file_failure(comparison.shown_mbases(), failure.error);
    default:
      raise_file_failure(comparison.shown_adf(), failure.error);
  }
}

// The whole preview once the paths are known: the run itself, over a file
// system that writes nothing; trouble raises.
int preview_run(const RunFiles& run_files, const ListingStyle& style, FileSystem& files,
                ShowOutput& out) {
  ProgramState state;
  state.definition_path = run_files.adf;
  state.message_base_path = run_files.mbases;
  // The preview reads MBASES.DAT through the file the run holds open.
  SharedOpenFiles shared(files);
  RunComparison comparison(run_files, style, shared, state, out);
  DryRunFileSystem dry_run(shared, comparison);
  SilentScreen screen;
  Console console(screen, screen);
  RecordFile definition_file(dry_run);
  RecordFile message_base_file(dry_run);
  try {
    run_conversion(state, definition_file, message_base_file, console);
  } catch (const Failure& failure) {
    comparison.stop();
    raise_run_failure(failure, comparison);
  } catch (...) {
    comparison.stop();
    throw;
  }
  return comparison.finish();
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
