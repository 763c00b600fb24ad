// The real tolka-show as a user runs it, beside the real tolka: the exit
// statuses and error lines, memory on large sparse files, the preview against
// real runs in scratch folders, and JSON Lines read back by jq.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "show/show_fixtures.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/tmpfs_mount.h"

#ifndef TOLKA_SHOW_PROGRAM
#error "TOLKA_SHOW_PROGRAM must name the tolka-show under test"
#endif

namespace tolka::show {
namespace {

namespace fs = std::filesystem;
using testing::OutputTo;
using testing::ProgramRun;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

ProgramRun run_show_program(const std::vector<std::string>& arguments,
                            const fs::path& folder = fs::current_path(),
                            OutputTo output = OutputTo::captured, bool as_nobody = false) {
  testing::ProgramStart start;
  start.output = output;
  start.program_built_here = true;
  start.as_nobody = as_nobody;
  return testing::run_program(TOLKA_SHOW_PROGRAM, arguments, "", folder, start);
}

std::optional<std::string> contents(const fs::path& file) {
  if (!fs::exists(file)) return std::nullopt;
  return read_file(file);
}

TEST(ShowEndToEnd, ExitStatusesAndErrorLines) {
  TempDir root;
  fs::create_directories(root / "adf");
  fs::create_directories(root / "rg");
  write_file(root / "adf" / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(3)));
  write_file(root / "rg" / "MBASES.DAT", converted(fixtures::numbered_areas(3)));
  fs::create_directories(root / "new");
  fs::create_directories(root / "old");
  write_file(root / "old" / "MBASES.DAT", "");
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string errors_start;
    bool output_expected;
    OutputTo output = OutputTo::captured;
  };
  const Case cases[] = {
      {{}, 2, "tolka-show: missing operand FILE\nUsage: tolka-show [OPTION]... FILE\n", false},
      {{"--help"}, 0, "", true},
      {{"-V"}, 0, "", true},
      {{"--bogus"}, 2, "tolka-show: unknown option '--bogus' (try --help)\n", false},
      {{"adf/DBRIDGE.ADF"}, 0, "", true},
      {{"ADF\\dbridge.adf"}, 0, "", true},  // found the way tolka finds it
      {{"rg/NOPE.DAT"}, 2, "tolka-show: rg/NOPE.DAT: File not found\n", false},
      {{"no/MBASES.DAT"}, 2, "tolka-show: no/MBASES.DAT: Path not found\n", false},
      {{"rg/MBASES.DAT"},
       2,
       "tolka-show: standard output: Disk full\n",
       false,
       OutputTo::full_device},
      {{"--json", "rg/MBASES.DAT"},
       2,
       "tolka-show: standard output: Disk full\n",
       false,
       OutputTo::full_device},
      {{"--help"}, 2, "tolka-show: standard output: Disk full\n", false, OutputTo::full_device},
      {{"--preview", "adf", "rg"}, 0, "", true},
      {{"--preview", "adf", "new"}, 1, "", true},
      {{"--preview", "--json", "adf", "old"}, 1, "", true},
      {{"--preview", "nowhere", "rg"},
       2,
       "tolka-show: nowhere/DBRIDGE.ADF: Path not found\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
    const ProgramRun run = run_show_program(c.arguments, root.path(), c.output);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.errors;
    EXPECT_EQ(run.errors.substr(0, c.errors_start.size()), c.errors_start);
    if (c.errors_start.empty()) {
      EXPECT_EQ(run.errors, "");
    }
    EXPECT_EQ(!run.output.empty(), c.output_expected) << run.output;
  }
  EXPECT_FALSE(fs::exists(root / "new" / "MBASES.DAT"));
}

TEST(ShowEndToEnd, MemoryStaysSmallForAFileOfAnySize) {
  TempDir root;
  write_file(root / "small.dat", converted(fixtures::numbered_areas(1)));
  // Sparse files: no space on disk, all zero bytes when read.
  const auto sparse = [&](const std::string& name, std::uintmax_t size) {
    write_file(root / name, "");
    fs::resize_file(root / name, size);
  };
  sparse("huge.bin", 3ull << 30);  // 3 GiB, neither kind by its size
  sparse("large.bin", 64ull << 20);
  const ProgramRun small =
      run_show_program({"--mbases", "small.dat"}, root.path(), OutputTo::null_device);
  ASSERT_EQ(small.exit_status, 0) << small.errors;
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
  };
  const Case cases[] = {
      {{"huge.bin"}, 2},               // told by its size, never read
      {{"--adf", "huge.bin"}, 0},      // the end mark of record 1 ends the list
      {{"--mbases", "large.bin"}, 0},  // 246,724 records, 57 MB of table
      {{"--json", "--mbases", "large.bin"}, 0},
      // Both files read a record at a time: all records the same, then a
      // quarter of a million only in the second.
      {{"--compare", "large.bin", "large.bin"}, 0},
      {{"--compare", "small.dat", "large.bin"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back() + " " + c.arguments.front());
    const ProgramRun run = run_show_program(c.arguments, root.path(), OutputTo::null_device);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.errors;
    // Holding the file or the output would take 64 MiB or more.
    EXPECT_LT(run.peak_rss_kib, small.peak_rss_kib + 8 * 1024)
        << "small file: " << small.peak_rss_kib << " KiB";
  }
}

TEST(ShowEndToEnd, PreviewSaysNoChangeExactlyWhenTolkaLeavesMessageBasesAsTheyWere) {
  const std::vector<fixtures::AdfArea> areas = fixtures::numbered_areas(15);
  std::vector<fixtures::AdfArea> renamed = areas;
  renamed[4].name = "RENAMED";
  const std::string written = converted(areas);
  struct Case {
    std::string name;
    std::vector<fixtures::AdfArea> areas;
    std::optional<std::string> message_bases;
  };
  const Case cases[] = {
      {"missing", areas, std::nullopt},
      {"empty", areas, ""},
      {"as a run leaves it", areas, written},
      {"with records after the last one", areas, written + converted(fixtures::numbered_areas(4))},
      {"one area renamed", renamed, written},
      {"its last byte missing", areas, written.substr(0, written.size() - 1)},
      {"one byte changed", areas, written.substr(0, 1000) + 'x' + written.substr(1001)},
      {"no areas, no folder", {}, std::nullopt},
      {"no areas", {}, written},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    fs::create_directories(root / "mailer");
    write_file(root / "mailer" / "DBRIDGE.ADF", fixtures::adf_file(c.areas));
    const fs::path data = root / "data";
    if (c.message_bases) write_file(data / "MBASES.DAT", *c.message_bases);
    if (!c.areas.empty()) fs::create_directories(data);
    // Twins whose names differ only in case: the run and the preview both
    // take the folders as typed.
    fs::create_directories(root / "MAILER");
    fs::create_directories(root / "DATA");
    write_file(root / "MAILER" / "DBRIDGE.ADF", fixtures::adf_file(renamed));
    write_file(root / "DATA" / "MBASES.DAT", written + "twin");
    const std::optional<std::string> before = contents(data / "MBASES.DAT");

    const ProgramRun preview = run_show_program({"--preview", "mailer", "data"}, root.path());
    EXPECT_EQ(contents(data / "MBASES.DAT"), before) << "the preview changed MBASES.DAT";
    const ProgramRun tolka = testing::run_tolka({"mailer", "data"}, "", root.path());
    ASSERT_EQ(tolka.exit_status, 0) << tolka.output;
    const std::optional<std::string> after = contents(data / "MBASES.DAT");
    EXPECT_EQ(preview.exit_status, before == after ? 0 : 1) << preview.output << preview.errors;
    EXPECT_EQ(read_file(root / "DATA" / "MBASES.DAT"), written + "twin");
    // The files named are the ones found, not the upper-cased twins (where
    // "data" is missing, a run would find "DATA").
    if (fs::exists(data)) {
      EXPECT_NE(
          preview.output.find("A run reads mailer/DBRIDGE.ADF\nand writes data/MBASES.DAT.\n"),
          std::string::npos)
          << preview.output;
    }
  }
}

// Everything in a folder that a program could change, its own entry
// included: per entry its kind and mode, owner, inode, size, modification
// and change times, and its bytes or the target of its link. (Reading a
// file may move its access time; nothing else.)
std::vector<std::string> state_of(const fs::path& folder) {
  std::vector<std::string> state;
  const auto add = [&](const fs::path& entry) {
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0) return;
    std::string line = entry.string() + " mode " + std::to_string(info.st_mode) + " owner " +
                       std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " inode " +
                       std::to_string(info.st_ino) + " size " + std::to_string(info.st_size) +
                       " mtime " + std::to_string(info.st_mtim.tv_sec) + "." +
                       std::to_string(info.st_mtim.tv_nsec) + " ctime " +
                       std::to_string(info.st_ctim.tv_sec) + "." +
                       std::to_string(info.st_ctim.tv_nsec);
    if (S_ISREG(info.st_mode)) line += " bytes " + read_file(entry);
    if (S_ISLNK(info.st_mode)) line += " link " + fs::read_symlink(entry).string();
    state.push_back(std::move(line));
  };
  add(folder);
  if (fs::is_directory(fs::symlink_status(folder))) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      add(entry.path());
    }
  }
  std::sort(state.begin(), state.end());
  return state;
}

// The message of tolka's error report, empty when there is none.
std::string report_message(const std::string& output) {
  std::smatch match;
  static const std::regex report("\r\n([^\r\n]*) in module TOLKA    at address ");
  return std::regex_search(output, match, report) ? match[1].str() : "";
}

// A state in which a run may fail: how to make it, and what the run and
// the preview then say.
struct FailingState {
  std::string what;
  // Makes "data" (and "mailer" where the case is about it) in root.
  std::function<void(const fs::path& root)> setup;
  std::string message;  // the run's report; empty: the run succeeds
  std::string file;     // the file it fails on, below root
  std::string when;     // the preview's note on the moment
  bool as_nobody = false;
  bool read_only_mount = false;
  bool all_passthru = false;
};

std::vector<FailingState> failing_states() {
  const std::string at_open = " (a run would stop when it opens the file)";
  const std::string at_write = " (a run would stop at its first write)";
  const std::string records = converted(fixtures::numbered_areas(3));
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto enter_only = fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
  const auto mbases = [](const fs::path& root) { return root / "data" / "MBASES.DAT"; };
  return {
      {"read-only file",
       [=](const fs::path& root) {
         write_file(mbases(root), records + "old");
         fs::permissions(mbases(root), read_only);
       },
       "Path/File access error", "data/MBASES.DAT", at_write, true},
      {"read-only mount", [=](const fs::path& root) { write_file(mbases(root), records); },
       "Permission denied", "data/MBASES.DAT", at_write, false, true},
      {"read-only mount, file missing", [](const fs::path&) {}, "Permission denied",
       "data/MBASES.DAT", at_open, false, true},
      {"folder that may not be written, file missing",
       [=](const fs::path& root) {
         fs::permissions(root / "data", fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
       },
       "Path/File access error", "data/MBASES.DAT", at_open, true},
      {"folder that may be entered but not listed, file missing",
       [=](const fs::path& root) { fs::permissions(root / "data", enter_only); },
       "Path/File access error", "data/MBASES.DAT", at_open, true},
      // The folder the link leads into is missing.
      {"dangling link",
       [=](const fs::path& root) {
         fs::create_symlink(root / "gone" / "MBASES.DAT", mbases(root));
       },
       "Path not found", "data/MBASES.DAT", at_open},
      {"missing folder", [](const fs::path& root) { fs::remove(root / "data"); }, "Path not found",
       "data/MBASES.DAT", at_open},
      {"missing definition folder", [](const fs::path& root) { fs::remove_all(root / "mailer"); },
       "Path not found", "mailer/DBRIDGE.ADF", ""},
      {"FIFO", [=](const fs::path& root) { ASSERT_EQ(::mkfifo(mbases(root).c_str(), 0666), 0); },
       "Path/File access error", "data/MBASES.DAT", at_open},
      {"a folder as the file", [=](const fs::path& root) { fs::create_directory(mbases(root)); },
       "Path/File access error", "data/MBASES.DAT", at_open},
      {"all passthru on a read-only file",
       [=](const fs::path& root) {
         write_file(mbases(root), records);
         fs::permissions(mbases(root), read_only);
       },
       "", "", "", true, false, true},
      // A control: entered but not listed, the file there and writable.
      {"folder that may be entered but not listed, file writable",
       [=](const fs::path& root) {
         write_file(mbases(root), records);
         fs::permissions(mbases(root), fs::perms::all);
         fs::permissions(root / "data", enter_only);
       },
       "", "", "", true},
  };
}

// The preview, then the real run, in one state, made afresh in a folder of
// its own.
void expect_preview_fails_as_the_run(const FailingState& c) {
  TempDir root;
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::create_directories(root / "mailer");
  fs::create_directories(root / "data");
  std::vector<fixtures::AdfArea> areas = fixtures::numbered_areas(3);
  for (fixtures::AdfArea& area : areas) area.passthru = c.all_passthru;
  write_file(root / "mailer" / "DBRIDGE.ADF", fixtures::adf_file(areas));
  fs::permissions(root / "mailer",
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  std::optional<testing::TmpfsMount> disk;
  if (c.read_only_mount) {
    disk.emplace(root / "data", "size=1m");
    if (!disk->mounted()) GTEST_SKIP() << disk->why_not();
  }
  c.setup(root.path());
  if (disk && !disk->remount_read_only()) GTEST_SKIP() << disk->why_not();
  const std::vector<std::string> before = state_of(root.path());
  const std::string mailer = (root / "mailer").string(), data = (root / "data").string();

  const ProgramRun preview =
      run_show_program({"--preview", mailer, data}, root.path(), OutputTo::captured, c.as_nobody);
  EXPECT_EQ(state_of(root.path()), before) << "the preview changed something";
  testing::ProgramStart start;
  start.as_nobody = c.as_nobody;
  const ProgramRun run = testing::RunningProgram({mailer, data}, "", root.path(), start).wait();
  if (c.as_nobody && !c.message.empty() && run.exit_status == 0) {
    GTEST_SKIP() << "the run was not refused: not unprivileged";
  }
  EXPECT_EQ(report_message(run.output), c.message) << run.output;
  if (c.message.empty()) {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_LE(preview.exit_status, 1) << preview.errors;
    EXPECT_EQ(preview.errors, "");
  } else {
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(preview.exit_status, 2);
    EXPECT_EQ(preview.errors,
              "tolka-show: " + (root.path() / c.file).string() + ": " + c.message + c.when + "\n");
  }
  if (c.all_passthru) {
    EXPECT_EQ(preview.exit_status, 0);
  }
  // A folder nobody could list is still removed whole (the test is root).
  if (!disk && fs::is_directory(root / "data")) {
    fs::permissions(root / "data", fs::perms::owner_all);
  }
}

// In each state in which a run fails, the preview fails the same way: exit
// status 2 and one line with the run's own message, for the file the run
// fails on, while nothing in either folder changes. Each state is checked
// against the real run. The states that depend on the rights of a user run
// both programs as nobody; a read-only file system needs the right to mount.
TEST(ShowEndToEnd, APreviewOfARunThatWouldFailFailsTheSameWay) {
  for (const FailingState& c : failing_states()) {
    SCOPED_TRACE(c.what);
    expect_preview_fails_as_the_run(c);
    // A state this machine cannot make (no mount, no user without rights)
    // skips the test there.
    if (IsSkipped()) return;
  }
}

// The limits a run meets on its process, the size its files may grow to
// (ulimit -f) and the files it may hold open (ulimit -n), met by the preview
// at the same step: where the run fails, the preview exits 2 with the run's
// message for the file the run fails on; where it converts, the preview
// does not fail. A run holds the folder of each file open beside the file
// (the definition file's, then the message base file's), and a create
// takes a descriptor of its own. Each case is checked against the real run.
TEST(ShowEndToEnd, APreviewMeetsTheRunsLimitsOnFileSizeAndOpenFiles) {
  std::vector<fixtures::AdfArea> areas = fixtures::numbered_areas(20);
  for (fixtures::AdfArea& area : areas) area.passthru = false;
  const std::string records = converted(areas);
  ASSERT_EQ(records.size(), 20u * 272u);
  struct Case {
    std::string what;
    std::optional<std::string> message_bases;  // none: missing
    long file_size_limit;                      // 0: none
    int open_files;                            // 0: unchanged
    std::string message;                       // the run's report; empty: it converts
    std::string when;                          // the preview's note on the moment
    std::string file = "data/MBASES.DAT";      // the file it fails on, below root
  };
  const std::string at_open = " (a run would stop when it opens the file)";
  const Case cases[] = {
      {"1 KiB, file missing", std::nullopt, 1024, 0, "Disk full",
       " (a run would stop when it writes record 4)"},
      {"4 KiB, file missing", std::nullopt, 4096, 0, "Disk full",
       " (a run would stop when it writes record 16)"},
      {"4 KiB, the records there", records, 4096, 0, "Disk full",
       " (a run would stop when it writes record 16)"},
      {"4 KiB, a file of 4 KiB", records.substr(0, 4096), 4096, 0, "Disk full",
       " (a run would stop when it writes record 16)"},
      {"one byte short of the last record", std::nullopt, 20 * 272 - 1, 0, "Disk full",
       " (a run would stop when it writes record 20)"},
      {"exactly the records", std::nullopt, 20 * 272, 0, "", ""},
      {"4 descriptors", "", 0, 4, "Too many files", "", "mailer/DBRIDGE.ADF"},
      {"5 descriptors, file missing", std::nullopt, 0, 5, "Too many files", at_open},
      {"6 descriptors, file missing", std::nullopt, 0, 6, "Too many files", at_open},
      {"6 descriptors, file there", "", 0, 6, "Too many files", at_open},
      {"7 descriptors, file missing", std::nullopt, 0, 7, "", ""},
      {"7 descriptors, file there", "", 0, 7, "", ""},
      {"7 descriptors and 1 KiB, file there", "", 1024, 7, "Disk full",
       " (a run would stop when it writes record 4)"},
  };
  // The sanitizers' runtime opens files of its own and fails first.
  const bool sanitized = std::getenv("ASAN_OPTIONS") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (sanitized && c.open_files > 0) continue;
    TempDir root;
    fs::create_directories(root / "mailer");
    fs::create_directories(root / "data");
    write_file(root / "mailer" / "DBRIDGE.ADF", fixtures::adf_file(areas));
    const fs::path mbases = root / "data" / "MBASES.DAT";
    if (c.message_bases) write_file(mbases, *c.message_bases);
    const std::string mailer = (root / "mailer").string(), data = (root / "data").string();
    testing::ProgramStart start;
    start.file_size_limit = c.file_size_limit;
    start.open_files = c.open_files;

    // The preview's table would meet the file-size limit itself.
    testing::ProgramStart preview_start = start;
    preview_start.output = OutputTo::null_device;
    preview_start.program_built_here = true;
    const ProgramRun preview = testing::run_program(TOLKA_SHOW_PROGRAM, {"--preview", mailer, data},
                                                    "", root.path(), preview_start);
    EXPECT_EQ(contents(mbases), c.message_bases) << "the preview changed MBASES.DAT";
    const ProgramRun run = testing::RunningProgram({mailer, data}, "", root.path(), start).wait();
    EXPECT_EQ(report_message(run.output), c.message) << run.output;
    EXPECT_EQ(preview.signal, 0);
    if (c.message.empty()) {
      EXPECT_EQ(run.exit_status, 0) << run.output;
      EXPECT_EQ(preview.exit_status, 1) << preview.errors;
      EXPECT_EQ(preview.errors, "");
    } else {
      EXPECT_EQ(run.exit_status, 255);
      EXPECT_EQ(preview.exit_status, 2);
      EXPECT_EQ(preview.errors,
                "tolka-show: " + (root / c.file).string() + ": " + c.message + c.when + "\n");
    }
  }
}

// A definition file that ends inside a record (the mailer still writing
// it) is named by the preview, in its text and in its JSON summary; one that
// ends with a whole record is not.
TEST(ShowEndToEnd, APreviewNamesADefinitionFileThatEndsInsideARecord) {
  const std::string adf = fixtures::adf_file(fixtures::numbered_areas(13));
  struct Case {
    std::size_t size;
    std::string line;  // empty: none
    std::string members;
  };
  const Case cases[] = {
      {12 * 1779 + 130,
       "Record 13 of DBRIDGE.ADF is only 130 of 1779 bytes; the rest reads as 0.\n",
       ",\"partial_record\":13,\"partial_bytes\":130}"},
      {12 * 1779 + 1, "Record 13 of DBRIDGE.ADF is only 1 of 1779 bytes; the rest reads as 0.\n",
       ",\"partial_record\":13,\"partial_bytes\":1}"},
      {13 * 1779, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir root;
    fs::create_directories(root / "mailer");
    fs::create_directories(root / "data");
    write_file(root / "mailer" / "DBRIDGE.ADF", adf.substr(0, c.size));
    const ProgramRun text = run_show_program({"--preview", "mailer", "data"}, root.path());
    EXPECT_EQ(text.exit_status, 1) << text.errors;
    const ProgramRun json =
        run_show_program({"--json", "--preview", "mailer", "data"}, root.path());
    EXPECT_EQ(json.exit_status, 1) << json.errors;
    const std::vector<std::string> lines = lines_of(json.output);
    ASSERT_FALSE(lines.empty());
    if (c.line.empty()) {
      EXPECT_EQ(text.output.find("DBRIDGE.ADF is only"), std::string::npos) << text.output;
      EXPECT_EQ(lines.back().find("partial_"), std::string::npos) << lines.back();
    } else {
      EXPECT_NE(text.output.find("and writes data/MBASES.DAT.\n" + c.line), std::string::npos)
          << text.output;
      EXPECT_TRUE(lines.back().ends_with(c.members)) << lines.back();
    }
  }
}

// Where only the create of MBASES.DAT fails, the preview says so with the
// run's message: a link to a name ending in "/" (a folder, which no open
// creates), and a file system with no file left to give.
TEST(ShowEndToEnd, APreviewForeseesACreateThatFails) {
  const auto expect_both_fail = [](const fs::path& root, const std::string& message) {
    const std::string mailer = (root / "mailer").string(), data = (root / "data").string();
    const ProgramRun preview = run_show_program({"--preview", mailer, data}, root);
    const ProgramRun run = testing::RunningProgram({mailer, data}, "", root, {}).wait();
    EXPECT_EQ(report_message(run.output), message) << run.output;
    EXPECT_EQ(preview.exit_status, 2);
    EXPECT_EQ(preview.errors, "tolka-show: " + data + "/MBASES.DAT: " + message +
                                  " (a run would stop when it opens the file)\n");
  };
  const auto make_folders = [](const fs::path& root) {
    fs::create_directories(root / "mailer");
    fs::create_directories(root / "data");
    write_file(root / "mailer" / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(2)));
  };
  {
    SCOPED_TRACE("link to a folder not there");
    TempDir root;
    make_folders(root.path());
    fs::create_symlink("gone/", root / "data" / "MBASES.DAT");
    expect_both_fail(root.path(), "Path/File access error");
  }
  {
    SCOPED_TRACE("no file left");
    TempDir root;
    make_folders(root.path());
    testing::TmpfsMount disk(root / "data", "size=64k,nr_inodes=2");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    write_file(root / "data" / "OTHER.DAT", "");
    expect_both_fail(root.path(), "Disk full");
  }
}

// FILE is found as tolka finds its files: as typed, else upper-cased, also
// in a folder that may be entered but not listed (run as nobody, since root
// may list any folder); a folder given as FILE names the files tolka uses.
TEST(ShowEndToEnd, FileIsFoundAsTolkaFindsItsFiles) {
  TempDir root;
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::create_directories(root / "p");
  write_file(root / "p" / "MBASES.DAT", converted(fixtures::numbered_areas(2)));
  fs::permissions(root / "p" / "MBASES.DAT", fs::perms::owner_all | fs::perms::others_read);
  fs::permissions(root / "p", fs::perms::owner_all | fs::perms::others_exec);
  const std::string folder = (root / "p").string();
  const ProgramRun run =
      run_show_program({folder + "/mbases.dat"}, root.path(), OutputTo::captured, true);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_NE(run.output.find("2 records."), std::string::npos) << run.output;

  const ProgramRun given_folder = run_show_program({folder}, root.path());
  EXPECT_EQ(given_folder.exit_status, 2);
  EXPECT_EQ(given_folder.errors, "tolka-show: " + folder + ": a folder; tolka reads " + folder +
                                     "/DBRIDGE.ADF and writes " + folder +
                                     "/MBASES.DAT in one (give one of them as FILE, or --preview "
                                     "ADF-FOLDER RG-FOLDER)\n");
  fs::permissions(root / "p", fs::perms::owner_all);
}

// The long tables show every text field of a record: each one holds a text
// of its own, and each text is in the table.
TEST(ShowEndToEnd, TheLongTablesShowEveryTextField) {
  const auto record_with_marks = [](std::span<const RecordField> fields, std::size_t size) {
    std::string record(size, '\0');
    record[0] = 1;  // a definition record's end mark: the list goes on
    for (const RecordField& field : fields) {
      if (field.form != FieldForm::text) continue;
      std::string mark = "T";
      mark += std::to_string(field.offset);
      record[field.offset] = static_cast<char>(mark.size());
      std::copy(mark.begin(), mark.end(), record.begin() + static_cast<long>(field.offset) + 1);
    }
    return record;
  };
  TempDir root;
  write_file(root / "DBRIDGE.ADF",
             record_with_marks(echomail_area::fields, echomail_area::record_size));
  write_file(root / "MBASES.DAT",
             record_with_marks(message_base::fields, message_base::record_size));
  for (const auto& [file, fields] :
       {std::pair{"DBRIDGE.ADF", std::span<const RecordField>(echomail_area::fields)},
        std::pair{"MBASES.DAT", std::span<const RecordField>(message_base::fields)}}) {
    SCOPED_TRACE(file);
    const ProgramRun show = run_show_program({"--long", file}, root.path());
    ASSERT_EQ(show.exit_status, 0) << show.errors;
    for (const RecordField& field : fields) {
      if (field.form != FieldForm::text) continue;
      std::string mark = "T";
      mark += std::to_string(field.offset);
      EXPECT_NE(show.output.find(mark), std::string::npos) << field.label << " is missing:\n"
                                                           << show.output;
    }
  }
}

// Bytes that are whole UTF-8 characters, and nothing else.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0x80 && lead < 0xC2) return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(ShowEndToEnd, JsonLinesReadBackByJq) {
  if (testing::run_program("jq", {"--version"}).exit_status != 0) {
    GTEST_SKIP() << "jq is not installed (the test stages install it)";
  }
  // Every byte value in the texts of the areas.
  std::vector<fixtures::AdfArea> areas;
  for (int first = 0; first < 256; first += 32) {
    std::string bytes;
    for (int b = first; b < first + 32; ++b) bytes += static_cast<char>(b == 0 ? 1 : b);
    areas.push_back(
        {bytes, static_cast<char>(first + 1), first % 64 == 0, "C:\\" + bytes + "\\", bytes});
  }
  TempDir root;
  fs::create_directories(root / "mailer");
  fs::create_directories(root / "data");
  write_file(root / "mailer" / "DBRIDGE.ADF", fixtures::adf_file(areas));
  write_file(root / "data" / "MBASES.DAT", converted(areas).substr(0, 1000));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--json", "mailer/DBRIDGE.ADF"},
        std::vector<std::string>{"--json", "data/MBASES.DAT"},
        std::vector<std::string>{"--json", "--preview", "mailer", "data"}}) {
    SCOPED_TRACE(arguments.back());
    const ProgramRun show = run_show_program(arguments, root.path());
    ASSERT_LE(show.exit_status, 1) << show.errors;
    EXPECT_TRUE(is_utf8(show.output));
    // jq reads JSON Lines as they are; -c writes one value per line again.
    const ProgramRun jq = testing::run_program("jq", {"-c", "."}, show.output);
    EXPECT_EQ(jq.exit_status, 0) << jq.errors << show.output;
    EXPECT_EQ(lines_of(jq.output).size(), lines_of(show.output).size());
  }
  // A text comes back as the DOS characters of its bytes.
  const ProgramRun names = run_show_program({"--json", "mailer/DBRIDGE.ADF"}, root.path());
  const ProgramRun jq =
      testing::run_program("jq", {"-j", "select(.record == 6) | .area_name"}, names.output);
  // Bytes 160 to 191: áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
  EXPECT_EQ(jq.output,
            "\xC3\xA1\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xB1\xC3\x91\xC2\xAA\xC2\xBA"
            "\xC2\xBF\xE2\x8C\x90\xC2\xAC\xC2\xBD\xC2\xBC\xC2\xA1\xC2\xAB\xC2"
            "\xBB\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x94\x82\xE2\x94\xA4"
            "\xE2\x95\xA1\xE2\x95\xA2\xE2\x95\x96\xE2\x95\x95\xE2\x95\xA3\xE2"
            "\x95\x91\xE2\x95\x97\xE2\x95\x9D\xE2\x95\x9C\xE2\x95\x9B\xE2\x94"
            "\x90");
}

}  // namespace
}  // namespace tolka::show
