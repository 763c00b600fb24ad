// The preview of a conversion run against the run itself: over generated
// definition files and message base files in every state, the preview says
// "no change" exactly when a real run leaves MBASES.DAT byte for byte as it
// was, and the records and fields it names are those the run changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

#include "driver/program.h"
#include "files/message_base_record.h"
#include "show/show_fixtures.h"
#include "support/fake_process.h"
#include "support/faulty_file_system.h"

namespace tolka::show {
namespace {

using fixtures::AdfArea;
using testing::MemoryFileSystem;

constexpr char adf_path[] = "ADF\\DBRIDGE.ADF";
constexpr char mbases_path[] = "RG\\MBASES.DAT";

// MBASES.DAT after a real run of "tolka adf rg" (nullopt: not there).
std::optional<std::string> after_real_run(MemoryFileSystem files) {
  testing::FakeConsole console;
  testing::FakeProcess process("adf rg");
  Host host{files, console, process, console, console, console.window()};
  EXPECT_EQ(run_program(host), 0) << console.output;
  const auto file = files.files.find(mbases_path);
  if (file == files.files.end()) return std::nullopt;
  return file->second;
}

// The member names of the fields of record n that differ between the two
// files; a byte that one of them lacks differs.
std::string changed_fields(const std::optional<std::string>& before, const std::string& after,
                           std::size_t n) {
  std::string names;
  const std::size_t start = (n - 1) * message_base::record_size;
  for (const RecordField& field : message_base::fields) {
    bool differs = false;
    for (std::size_t i = field.offset; i < field.end(); ++i) {
      const std::size_t at = start + i;
      const bool in_before = before && at < before->size(), in_after = at < after.size();
      differs |= in_before != in_after || (in_before && (*before)[at] != after[at]);
    }
    if (!differs) continue;
    if (!names.empty()) names += ',';
    names += '"' + std::string(field.json_name) + '"';
  }
  return names;
}

class Fixtures {
 public:
  explicit Fixtures(unsigned seed) : random_(seed) {}

  std::vector<AdfArea> areas() {
    static const char* const names[] = {"FIDONEWS", "NET_DEV", "BADMAIL", "LOCAL", "HAM_RADIO"};
    static const char* const paths[] = {"C:\\MAIL\\ECHO\\FIDONEWS\\", "C:\\MAIL\\A\\",
                                        "D:\\MSGBASE\\AREAS\\HOBBY\\ELECTRONICS.AND.RADIO\\", ""};
    static const char letters[] = {0, 'A', 'B', 'Z', 'a', '@'};
    std::vector<AdfArea> areas(pick(7));
    for (AdfArea& area : areas) {
      area.name = names[pick(std::size(names))];
      area.group_letter = letters[pick(std::size(letters))];
      area.passthru = pick(4) == 0;
      area.path = paths[pick(std::size(paths))];
      area.extra = pick(2) == 0 ? "" : "extra";
    }
    return areas;
  }

  // MBASES.DAT as a sysop may have it before the run: missing, empty, what a
  // run of the same or of other areas wrote, longer, cut short or touched.
  std::optional<std::string> message_bases(const std::vector<AdfArea>& areas) {
    switch (pick(7)) {
      case 0:
        return std::nullopt;
      case 1:
        return std::string();
      case 2:
        return converted(areas);
      case 3:
        return converted(this->areas());
      case 4:
        return converted(areas) + converted(this->areas());
      case 5: {
        std::string file = converted(areas);
        file.resize(file.size() - std::min(file.size(), pick(300)));
        return file;
      }
      default: {
        std::string file = converted(areas);
        if (!file.empty()) file[pick(file.size())] ^= static_cast<char>(1 + pick(255));
        return file;
      }
    }
  }

 private:
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  std::mt19937 random_;
};

TEST(ConversionPreview, SaysNoChangeExactlyWhenARunLeavesMessageBasesAsTheyWere) {
  Fixtures make(2026);
  int unchanged_runs = 0, changed_runs = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    MemoryFileSystem files;
    const std::vector<AdfArea> areas = make.areas();
    files.files[adf_path] = fixtures::adf_file(areas);
    const std::optional<std::string> before = make.message_bases(areas);
    if (before) files.files[mbases_path] = *before;

    const ShowRun preview = run_show_on(files, {"--preview", "--json", "adf", "rg"});
    EXPECT_EQ(files.writes + files.creates, 0);
    EXPECT_EQ(files.files.count(mbases_path), before ? 1u : 0u);
    const std::optional<std::string> after = after_real_run(files);

    const bool run_changes_nothing = before == after;
    ASSERT_EQ(preview.exit_status, run_changes_nothing ? 0 : 1) << preview.output << preview.errors;
    ++(run_changes_nothing ? unchanged_runs : changed_runs);

    // Each record the run writes, with the fields that change in it.
    const std::vector<std::string> lines = lines_of(preview.output);
    std::size_t record = 0, changed = 0, unchanged = 0, kept = 0;
    for (const std::string& line : lines) {
      // The records after the last one written, each named, in order.
      if (line.find("\"kind\":\"keep\"") != std::string::npos) {
        ++kept;
        EXPECT_EQ(line.find("{\"kind\":\"keep\",\"record\":" + std::to_string(record + kept) + ","),
                  0u)
            << line;
        continue;
      }
      if (line.find("\"kind\":\"write\"") == std::string::npos) continue;
      ++record;
      ASSERT_TRUE(after.has_value());
      const std::string fields = changed_fields(before, *after, record);
      EXPECT_NE(line.find(",\"record\":" + std::to_string(record) + ","), std::string::npos)
          << line;
      EXPECT_NE(line.find("\"changed_fields\":[" + fields + "]}"), std::string::npos)
          << line << "\nexpected " << fields;
      ++(fields.empty() ? unchanged : changed);
    }
    const std::size_t records_after =
        after ? (after->size() + message_base::record_size - 1) / message_base::record_size : 0;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(kept, areas.empty() ? 0 : records_after - record);
    const bool changes = !run_changes_nothing;
    EXPECT_EQ(lines.back(),
              std::string("{\"kind\":\"summary\",\"outcome\":\"") +
                  (changes ? "changes" : "no_change") +
                  "\",\"error\":null,\"definition_file\":\"ADF\\\\DBRIDGE.ADF\","
                  "\"definition_dos\":\"ADF\\\\DBRIDGE.ADF\",\"message_base_file\":"
                  "\"RG\\\\MBASES.DAT\",\"message_base_dos\":\"RG\\\\MBASES.DAT\",\"areas\":" +
                  std::to_string(areas.size()) + ",\"would_change\":" + std::to_string(changed) +
                  ",\"unchanged\":" + std::to_string(unchanged) + ",\"kept_after_last\":" +
                  (areas.empty() ? "null" : std::to_string(records_after - record)) +
                  ",\"creates_file\":" + (!before && !areas.empty() ? "true" : "false") + "}");
  }
  // The generator gave both outcomes plenty of times.
  EXPECT_GT(unchanged_runs, 50);
  EXPECT_GT(changed_runs, 50);
}

TEST(ConversionPreview, NamesEachRecordWithItsNameNowAndAfterTheRun) {
  MemoryFileSystem files;
  files.files[adf_path] = fixtures::adf_file({{"FIDONEWS", 'A', false, "C:\\F\\", ""},
                                              {"BADMAIL", 0, true, "C:\\B\\", ""},
                                              {"LOCAL", 'B', false, "C:\\L\\", ""},
                                              {"NEW.ONE", 'B', false, "C:\\N\\", ""}});
  // A run over FIDONEWS and LOCAL in group C, and one record more.
  files.files[mbases_path] = converted({{"FIDONEWS", 'A', false, "C:\\F\\", ""},
                                        {"LOCAL", 'C', false, "C:\\L\\", ""},
                                        {"OLD", 'C', false, "C:\\O\\", ""}}) +
                             std::string(272, 'x');
  const ShowRun run = run_show_on(files, {"--preview", "--long", "adf", "rg"});
  EXPECT_EQ(run.exit_status, 1) << run.errors;
  const std::vector<std::string> lines = lines_of(run.output);
  ASSERT_EQ(lines.size(), 14u) << run.output;
  EXPECT_EQ(lines[0], "A run reads ADF\\DBRIDGE.ADF");
  EXPECT_EQ(lines[1], "and writes RG\\MBASES.DAT.");
  EXPECT_EQ(lines[2], "4 areas counted; MBASES.DAT holds 4 records.");
  const std::string name_gap(40 - 5, ' ');
  EXPECT_EQ(lines[4], "Area  Record  Now" + std::string(37, ' ') + "  After the run" +
                          std::string(27, ' ') + "  Changes");
  EXPECT_EQ(lines[5], "   1       1  FIDONEWS" + std::string(32, ' ') + "  FIDONEWS" +
                          std::string(32, ' ') + "  none");
  EXPECT_EQ(lines[6], "   2       -  " + std::string(40, ' ') + "  BADMAIL" + std::string(33, ' ') +
                          "  skipped: passthru area");
  EXPECT_EQ(lines[7], "   3       2  LOCAL" + name_gap + "  LOCAL" + name_gap +
                          "  condition 1, group index, area number");
  EXPECT_EQ(lines[8],
            "   4       3  OLD" + std::string(37, ' ') + "  NEW.ONE" + std::string(33, ' ') +
                "  name, short name, message path, condition 1, group index, area number");
  // The record after the last one written, cut to its field as shown.
  EXPECT_EQ(lines[9], "   -       4  " + std::string(40, 'x') + "  " + std::string(40, 'x') +
                          "  kept: after the last record written");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11],
            "2 records would change, 1 stays as it is, 1 record after the last one is kept.");
  EXPECT_EQ(lines[12], "To drop them after a run that ended with \"Done!\": back up MBASES.DAT,");
  EXPECT_EQ(lines[13], "then cut it to 816 bytes (the 3 records a run writes).");
  EXPECT_EQ(files.writes + files.creates, 0);
  EXPECT_EQ(files.open_handles(), 0);
}

TEST(ConversionPreview, ARecordTheFileHoldsOnlyInPartChanges) {
  // Every byte the file holds is what the run writes, but the file ends 11
  // bytes early (the run's trailing zero bytes): the run still grows it.
  MemoryFileSystem files;
  const std::vector<AdfArea> areas = {{"FIDONEWS", 'A', false, "C:\\F\\", ""}};
  files.files[adf_path] = fixtures::adf_file(areas);
  files.files[mbases_path] = converted(areas).substr(0, 261);
  const ShowRun run = run_show_on(files, {"--preview", "--json", "adf", "rg"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.output.find("\"changes\":true,\"changed_fields\":[\"unused_2\"]"),
            std::string::npos)
      << run.output;
}

TEST(ConversionPreview, NeverCreatesOrOpensWhatARunWouldNot) {
  struct Case {
    std::vector<AdfArea> areas;
    int exit_status;
    std::string last_lines;
  };
  const Case cases[] = {
      // No area: a run never opens MBASES.DAT, so even its folder may be missing.
      {{},
       0,
       "0 records would change, 0 stay as they are; a run does not open MBASES.DAT, so\nall its "
       "records are kept.\n"},
      // Only passthru areas: nothing is written, but the run creates the file.
      {{{"BADMAIL", 0, true, "C:\\B\\", ""}},
       1,
       "0 records would change, 0 stay as they are, 0 records after the last one are\nkept; "
       "MBASES.DAT would be created.\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.files[adf_path] = fixtures::adf_file(c.areas);
    const ShowRun run = run_show_on(files, {"--preview", "adf", "rg"});
    EXPECT_EQ(run.exit_status, c.exit_status) << run.errors;
    EXPECT_TRUE(run.output.ends_with("\n" + c.last_lines)) << run.output;
    // With an area, MBASES.DAT is looked for twice: opened as the run opens
    // it (missing, so only checked), and read.
    EXPECT_EQ(files.opens, c.areas.empty() ? 1 : 3);
    EXPECT_EQ(files.files.count(mbases_path), 0u);
  }
}

// A state in which the run fails is trouble for the preview, with the run's
// own message, and only then: each state against a real run over the same
// files (through the fault-injecting file system where the fault is one).
struct FailingState {
  std::string what;
  std::vector<AdfArea> areas;
  std::function<void(MemoryFileSystem&)> setup;
  testing::Fault fault;
  std::string message;  // the run's; empty: it succeeds
  std::string when;
};

std::vector<FailingState> failing_states() {
  const std::vector<AdfArea> skipped_then_written = {{"BADMAIL", 0, true, "C:\\B\\", ""},
                                                     {"FIDONEWS", 'A', false, "C:\\F\\", ""}};
  const std::vector<AdfArea> all_passthru = {{"BADMAIL", 0, true, "C:\\B\\", ""}};
  const std::string records = converted(skipped_then_written);
  const std::string at_open = " (a run would stop when it opens the file)";
  const std::string at_write = " (a run would stop at its first write)";
  return {
      {"a file that refuses writing",
       skipped_then_written,
       [records](MemoryFileSystem& files) {
         files.files[mbases_path] = records;
         files.refuse_writing[mbases_path] = ErrorCode::access_error;
       },
       {},
       "Path/File access error",
       at_write},
      {"the same, nothing written",
       all_passthru,
       [records](MemoryFileSystem& files) {
         files.files[mbases_path] = records;
         files.refuse_writing[mbases_path] = ErrorCode::access_error;
       },
       {},
       "",
       ""},
      {"a folder that refuses a new file",
       all_passthru,
       [](MemoryFileSystem& files) {
         files.refuse_creating[mbases_path] = ErrorCode::permission_denied;
       },
       {},
       "Permission denied",
       at_open},
      {"a folder where the file should be",
       skipped_then_written,
       [](MemoryFileSystem& files) { files.folders.insert(mbases_path); },
       {},
       "Path/File access error",
       at_open},
      {"a create that fails",
       skipped_then_written,
       [](MemoryFileSystem&) {},
       {testing::FileCall::create, 1, ErrorCode::disk_not_ready},
       "Disk not ready",
       at_open},
      {"a file that can be written",
       skipped_then_written,
       [records](MemoryFileSystem& files) { files.files[mbases_path] = records; },
       {},
       "",
       ""},
  };
}

// The preview and a real run over the same files in the same state.
void expect_trouble_as_in_the_run(const FailingState& c) {
  MemoryFileSystem files;
  files.files[adf_path] = fixtures::adf_file(c.areas);
  c.setup(files);
  MemoryFileSystem untouched = files;
  testing::FaultyFileSystem faulty(files, c.fault);
  const ShowRun preview = run_show_on(faulty, {"--preview", "adf", "rg"});
  EXPECT_EQ(files.files, untouched.files);
  EXPECT_EQ(files.writes + files.creates, 0);
  EXPECT_EQ(files.open_handles(), 0);
  const ShowRun json = run_show_on(faulty, {"--preview", "--json", "adf", "rg"});

  testing::FaultyFileSystem faulty_run(untouched, c.fault);
  testing::FakeConsole console;
  testing::FakeProcess process("adf rg");
  Host host{faulty_run, console, process, console, console, console.window()};
  const int run_status = run_program(host);
  if (c.message.empty()) {
    EXPECT_EQ(run_status, 0) << console.output;
    EXPECT_NE(preview.exit_status, 2) << preview.errors;
    return;
  }
  EXPECT_EQ(run_status, 255);
  EXPECT_NE(console.output.find(c.message + " in module TOLKA"), std::string::npos)
      << console.output;
  EXPECT_EQ(preview.exit_status, 2);
  EXPECT_EQ(preview.errors, "tolka-show: RG\\MBASES.DAT: " + c.message + c.when + "\n");
  // The rows before the one the run fails at are shown, in a table that
  // stops there; JSON ends with the outcome.
  EXPECT_EQ(preview.output.find("FIDONEWS"), std::string::npos) << preview.output;
  EXPECT_EQ(json.exit_status, 2);
  EXPECT_EQ(lines_of(json.output).back(),
            "{\"kind\":\"summary\",\"outcome\":\"trouble\",\"error\":\"RG\\\\MBASES.DAT: " +
                c.message + c.when +
                "\",\"definition_file\":\"ADF\\\\DBRIDGE.ADF\",\"definition_dos\":\"ADF\\\\"
                "DBRIDGE.ADF\",\"message_base_file\":\"RG\\\\MBASES.DAT\",\"message_base_dos\":"
                "\"RG\\\\MBASES.DAT\"}");
}

TEST(ConversionPreview, ARunThatWouldFailIsTroubleWithTheRunsMessage) {
  for (const FailingState& c : failing_states()) {
    SCOPED_TRACE(c.what);
    expect_trouble_as_in_the_run(c);
  }
}

// A definition file whose every byte is 1, without end: no record ends the
// list, so the count runs on until record offsets no longer fit 32 bits.
class EndlessDefinitionFile final : public MemoryFileSystem {
 public:
  OpenResult open(FilePath path, Access access) override {
    const OpenResult opened = MemoryFileSystem::open(path, access);
    if (path.dos == adf_path && opened.error == ErrorCode::none) {
      endless_.push_back(opened.handle.value);
    }
    return opened;
  }
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override {
    if (!is_endless(file)) return MemoryFileSystem::read_at(file, offset, buffer);
    std::fill(buffer.begin(), buffer.end(), 1);
    return {ErrorCode::none, buffer.size()};
  }
  SizeResult size(FileHandle file) override {
    return is_endless(file) ? SizeResult{ErrorCode::none, std::uint64_t{1} << 40}
                            : MemoryFileSystem::size(file);
  }

 private:
  bool is_endless(FileHandle file) const {
    return std::find(endless_.begin(), endless_.end(), file.value) != endless_.end();
  }
  std::vector<std::intptr_t> endless_;
};

TEST(ConversionPreview, ACountPastTheLastRecordNumberIsBadRecordNumberAsInTheRun) {
  EndlessDefinitionFile files;
  files.files[adf_path] = "";
  const ShowRun preview = run_show_on(files, {"--preview", "adf", "rg"});
  EXPECT_EQ(preview.exit_status, 2);
  EXPECT_EQ(preview.errors, "tolka-show: ADF\\DBRIDGE.ADF: Bad record number\n");

  testing::FakeConsole console;
  testing::FakeProcess process("adf rg");
  Host host{files, console, process, console, console, console.window()};
  EXPECT_EQ(run_program(host), 255);
  EXPECT_NE(console.output.find("Bad record number in module TOLKA"), std::string::npos)
      << console.output;
  EXPECT_EQ(files.files.count(mbases_path), 0u);
}

TEST(ConversionPreview, TroubleNamesThePathTheRunWouldUse) {
  MemoryFileSystem files;
  files.files[mbases_path] = converted(fixtures::numbered_areas(3));
  ShowRun run = run_show_on(files, {"--preview", "adf", "rg"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.errors, "tolka-show: ADF\\DBRIDGE.ADF: File not found\n");

  // More areas than one block the definition file is read ahead in. Reads:
  // while counting, the 40 areas in two blocks and the end; then the block
  // from area 1 on, MBASES.DAT (in one piece, it is small), and the block
  // from area 37 on.
  files.files[adf_path] = fixtures::adf_file(fixtures::numbered_areas(40));
  files.files[mbases_path] = converted(fixtures::numbered_areas(40));
  struct Fault {
    int nth_read;
    std::string message;
    int areas_shown;
  };
  const Fault faults[] = {
      {1, "ADF\\DBRIDGE.ADF: Disk-media error", 0},
      {5, "RG\\MBASES.DAT: Disk-media error", 0},
      {6, "ADF\\DBRIDGE.ADF: Disk-media error", 36},
  };
  const auto shows = [](const std::string& output, int area) {
    return output.find("AREA." + std::to_string(area) + " ") != std::string::npos;
  };
  for (const Fault& fault : faults) {
    testing::FaultyFileSystem faulty(
        files, {testing::FileCall::read, fault.nth_read, ErrorCode::disk_media_error});
    run = run_show_on(faulty, {"--preview", "adf", "rg"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.errors, "tolka-show: " + fault.message + "\n");
    EXPECT_EQ(shows(run.output, 1), fault.areas_shown > 0) << run.output;
    if (fault.areas_shown > 0) {
      EXPECT_TRUE(shows(run.output, fault.areas_shown)) << run.output;
    }
    EXPECT_FALSE(shows(run.output, fault.areas_shown + 1)) << run.output;
  }

  // Two empty folder names leave tolka without two folders.
  run = run_show_on(files, {"--preview", "", ""});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.errors,
            "tolka-show: ADF-FOLDER and RG-FOLDER do not give tolka two folders "
            "(try --help)\n");
  run = run_show_on(files, {"--preview", "--json", "", ""});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.output,
            "{\"kind\":\"summary\",\"outcome\":\"trouble\",\"error\":\"ADF-FOLDER and RG-FOLDER do "
            "not give tolka two folders (try --help)\",\"definition_file\":null,\"definition_dos\":"
            "null,\"message_base_file\":null,\"message_base_dos\":null}\n");
  EXPECT_EQ(files.open_handles(), 0);
}

}  // namespace
}  // namespace tolka::show
