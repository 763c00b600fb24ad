#include "show/preview/conversion_preview.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "driver/command_text.h"
#include "driver/console.h"
#include "driver/conversion_run.h"
#include "driver/failure.h"
#include "driver/program_state.h"
#include "errors/error_code.h"
#include "files/echomail_area_record.h"
#include "files/record_position.h"
#include "show/output/field_changes.h"
#include "show/output/field_display.h"
#include "show/output/json_line.h"
#include "show/output/prose_lines.h"
#include "show/output/record_problems.h"
#include "show/output/show_failure.h"
#include "show/output/trouble_summary.h"
#include "show/preview/dry_run_files.h"
#include "show/preview/preview_writer.h"
#include "show/preview/shared_open_files.h"
#include "show/reading/record_reader.h"

namespace tolka::show {
namespace {

// The two paths exactly as the converter takes them from its command tail,
// the text its two arguments make when joined by one blank: upper-cased,
// and as typed, which a host whose names have case tries first.
FilePaths paths_of_run(const std::string& adf_folder, const std::string& rg_folder) {
  const std::string command = command_text(adf_folder + ' ' + rg_folder);
  if (!names_two_folders(command)) {
    raise_show_failure("ADF-FOLDER and RG-FOLDER do not give tolka two folders (try --help)");
  }
  return file_paths(command);
}

// Ends the preview as trouble that a run would meet: the error a run would
// end with, for the file it would end on.
[[noreturn]] void raise_run_failure(const std::string& shown_name, ErrorCode error,
                                    std::string_view when) {
  raise_show_failure(shown_name + ": " + std::string(error_message(error)) + " (a run would stop " +
                     std::string(when) + ")");
}

// The host's name for the file a path leads to, as the user may be shown it.
std::string found_name(ViewerFileSystem& files, FilePath path) {
  FoundFile found = files.find(path);
  return found.host_name.empty() ? std::string(path.dos) : std::move(found.host_name);
}

// Follows the run as it tells what it does: once the message base file is
// open for the first area, the files and the counts; a row for each area
// (each record it writes compared with the record in the file); after the
// run the records it keeps and the summary. A run that fails ends the
// preview as trouble for the file it fails on.
class PreviewObserver final : public RunObserver {
 public:
  PreviewObserver(const RunFiles& run_files, const ListingStyle& style, ViewerFileSystem& files,
                  ShowOutput& out)
      : run_files_(run_files),
        style_(style),
        files_(files),
        out_(out),
        shown_adf_(shown_name(run_files.adf_host, style.utf8)),
        shown_mbases_(shown_name(run_files.mbases_host, style.utf8)) {}

  int exit_status() const { return exit_status_; }

  void areas_counted(std::int32_t areas) override { areas_ = areas; }

  void area_begins(std::int32_t) override {
    if (in_file_) return;
    in_file_.emplace(files_, run_files_.mbases, shown_mbases_, IfMissing::read_as_empty);
    tally_.creates_file = !in_file_->exists();
    records_now_ = records_in(in_file_->size(), message_base::record_size);
    writer_.emplace(style_, areas_, std::max<std::uint64_t>(records_now_, areas_), out_.text());
    files_line();
    writer_->heading(areas_, *in_file_);
    out_.send();
  }

  void record_written(std::int32_t n, std::int32_t record,
                      const MessageBaseRecord& written) override {
    const auto number = static_cast<std::uint64_t>(record);
    const std::size_t got = in_file_->read(number, current_.bytes);
    find_field_changes(current_, got, written, message_base::record_size, changes_);
    ++(changes_.empty() ? tally_.unchanged : tally_.changed);
    records_written_ = number;
    writer_->written(n, record, current_, got == 0, written, changes_);
    out_.send();
  }

  void area_skipped(std::int32_t n, const EchomailAreaRecord& area) override {
    writer_->skipped(n, area);
    out_.send();
  }

  // The records the run leaves as they are, and the summary.
  void run_ended() override {
    if (areas_ == 0) {
      // A run that counts no area never opens the message base file.
      writer_.emplace(style_, areas_, 0, out_.text());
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
    writer_->summary(areas_, tally_, run_files_);
    out_.finish();
    exit_status_ = tally_.changed > 0 || tally_.creates_file ? exit_changes : exit_done;
  }

  // The failure a run ends with, as trouble for the file it ends on.
  void run_failed(const Failure& failure) override {
    switch (failure.step) {
      case Step::open_message_base:
        raise_run_failure(shown_mbases_, failure.error, "when it opens the file" + refused_link());
      case Step::write_message_base:
        // The dry run stores every write but one past the file-size limit; a
        // file opened read-only refuses the first.
        raise_run_failure(shown_mbases_, failure.error, next_write());
      case Step::close_message_base:
      case Step::reopen_message_base:
      case Step::sync_message_base:
        raise_file_failure(shown_mbases_, failure.error);
      default:
        raise_file_failure(shown_adf_, failure.error);
    }
  }

 private:
  // When a run would not follow a link on the way to MBASES.DAT: which
  // link, and where it points; else empty.
  std::string refused_link() const {
    const FoundFile found = files_.find(run_files_.mbases);
    if (found.refused_link.empty()) return {};
    return "; " + shown_name(found.refused_link, style_.utf8) +
           " is a link a run does not follow, to " +
           shown_name(found.refused_link_target, style_.utf8);
  }

  // The write a run would stop at, as the preview names it.
  std::string next_write() const {
    if (records_written_ == 0) return "at its first write";
    return "when it writes record " + std::to_string(records_written_ + 1);
  }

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
  ViewerFileSystem& files_;
  ShowOutput& out_;
  const std::string shown_adf_;
  const std::string shown_mbases_;
  std::optional<RecordReader> in_file_;
  std::optional<PreviewWriter> writer_;
  std::int32_t areas_ = 0;
  std::uint64_t records_now_ = 0;
  std::uint64_t records_written_ = 0;
  Tally tally_;
  FieldChanges changes_;
  MessageBaseRecord current_;  // the record in the file now
  int exit_status_ = exit_done;
};

// The whole preview once the paths are known: the run itself, over a file
// system that writes nothing; trouble raises.
int preview_run(const RunFiles& run_files, const ListingStyle& style, ViewerFileSystem& files,
                ShowOutput& out) {
  ProgramState state;
  state.definition_path = run_files.adf;
  state.message_base_path = run_files.mbases;
  // The preview reads the files through those the run holds open.
  SharedOpenFiles shared(files);
  PreviewObserver preview(run_files, style, shared, out);
  DryRunFileSystem dry_run(shared);
  Console console;  // shows nothing and has no keys
  RecordFile definition_file(dry_run);
  RecordFile message_base_file(dry_run);
  run_conversion(state, definition_file, message_base_file, console, preview);
  return preview.exit_status();
}

}  // namespace

int preview_conversion(const std::string& adf_folder, const std::string& rg_folder,
                       const ListingStyle& style, ViewerFileSystem& files, ShowOutput& out) {
  std::optional<RunFiles> run_files;
  try {
    FilePaths paths = paths_of_run(adf_folder, rg_folder);
    std::string adf_host = found_name(files, paths.definition_path);
    std::string mbases_host = found_name(files, paths.message_base_path);
    run_files = RunFiles{std::move(paths.definition_path), std::move(adf_host),
                         std::move(paths.message_base_path), std::move(mbases_host)};
    return preview_run(*run_files, style, files, out);
  } catch (const ShowFailure& failure) {
    if (style.json) {
      send_trouble_summary(
          failure.text,
          [&](JsonLine& line) { append_file_members(line, run_files ? &*run_files : nullptr); },
          out);
    }
    throw;
  }
}

}  // namespace tolka::show
