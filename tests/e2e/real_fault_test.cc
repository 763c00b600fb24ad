// The real program against real faults of a real file system: a disk that
// fills up, a read-only file system, a kill in the middle of a long run and
// an output folder that disappears under it. Cases that need to mount skip
// where mounting is not allowed. Every wait has a deadline.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "files/message_base_record.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/tmpfs_mount.h"
#include "tools/adf_builder.h"

namespace tolka {
namespace {

using namespace std::chrono_literals;
using testing::ProgramRun;
using testing::read_file;
using testing::RunningProgram;
using testing::TempDir;
using testing::TmpfsMount;
using testing::write_file;

constexpr std::size_t record_size = message_base::record_size;
constexpr auto run_deadline = 120s;

void expect_report(const ProgramRun& run, const std::string& message) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 255);
  const std::regex report("\r\n" + message +
                          " in module TOLKA    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
  EXPECT_TRUE(std::regex_search(run.output, report))
      << run.output.substr(run.output.size() > 300 ? run.output.size() - 300 : 0);
}

ProgramRun run_until_done(const std::filesystem::path& adf, const std::filesystem::path& rg) {
  return RunningProgram({adf.string(), rg.string()}).wait(run_deadline);
}

// The records a clean run writes for these areas.
std::string clean_message_bases(const std::vector<fixtures::AdfArea>& areas) {
  TempDir folder;
  write_file(folder / "DBRIDGE.ADF", fixtures::adf_file(areas));
  const ProgramRun run = run_until_done(folder.path(), folder.path());
  EXPECT_EQ(run.exit_status, 0);
  return read_file(folder / "MBASES.DAT");
}

TEST(RealFault, DiskFullMidRunKeepsTheRecordsBefore) {
  TempDir root;
  std::filesystem::create_directory(root / "rg");
  TmpfsMount small_disk(root / "rg", "size=64k");
  if (!small_disk.mounted()) GTEST_SKIP() << small_disk.why_not();
  const auto areas = fixtures::numbered_areas(600);  // about 140 kB of records
  write_file(root / "DBRIDGE.ADF", fixtures::adf_file(areas));

  const ProgramRun run = run_until_done(root.path(), root / "rg");
  expect_report(run, "Disk full");
  const std::string written = read_file(root / "rg" / "MBASES.DAT");
  const std::string clean = clean_message_bases(areas);
  // The record the disk had no room for is not left in part.
  EXPECT_EQ(written.size() % record_size, 0u) << written.size() << " bytes";
  const std::size_t whole = written.size() / record_size * record_size;
  ASSERT_GT(whole, 0u);
  ASSERT_LT(whole, clean.size());
  EXPECT_EQ(written.substr(0, whole), clean.substr(0, whole));
}

TEST(RealFault, ReadOnlyFileSystem) {
  struct Case {
    const char* what;
    bool definitions_on_read_only;
    bool message_bases_on_read_only;
    bool message_bases_exist;
    const char* message;  // nullptr: the run succeeds
  };
  const Case cases[] = {
      {"existing MBASES.DAT", false, true, true, "Permission denied"},
      {"missing MBASES.DAT", false, true, false, "Permission denied"},
      {"DBRIDGE.ADF only read", true, false, false, nullptr},
  };
  const auto areas = fixtures::sample_areas();
  const std::string old(10 * record_size, '\xEE');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    std::filesystem::create_directory(root / "ro");
    std::filesystem::create_directory(root / "rw");
    TmpfsMount disk(root / "ro", "size=1m");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const auto adf = root / (c.definitions_on_read_only ? "ro" : "rw");
    const auto rg = root / (c.message_bases_on_read_only ? "ro" : "rw");
    write_file(adf / "DBRIDGE.ADF", fixtures::adf_file(areas));
    if (c.message_bases_exist) write_file(rg / "MBASES.DAT", old);
    if (!disk.remount_read_only()) GTEST_SKIP() << disk.why_not();

    const ProgramRun run = run_until_done(adf, rg);
    if (c.message) {
      expect_report(run, c.message);
      EXPECT_EQ(std::filesystem::exists(rg / "MBASES.DAT"), c.message_bases_exist);
      if (c.message_bases_exist) {
        EXPECT_EQ(read_file(rg / "MBASES.DAT"), old);
      }
    } else {
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(read_file(rg / "MBASES.DAT"), clean_message_bases(areas));
    }
  }
}

// With five descriptors, the definition file and its folder take the last
// two (the loader needs one to start the program at all): opening the
// message base file is "Too many files", and nothing is created.
TEST(RealFault, NoDescriptorLeftForTheMessageBaseFile) {
  // The sanitizers' runtime opens pipes of its own and fails first.
  if (std::getenv("ASAN_OPTIONS")) GTEST_SKIP() << "not under the sanitizers";
  TempDir root;
  write_file(root / "DBRIDGE.ADF", fixtures::adf_file(fixtures::sample_areas()));
  const ProgramRun run = RunningProgram({root.path().string(), root.path().string()}, "",
                                        std::filesystem::current_path(), {.open_files = 5})
                             .wait(run_deadline);
  expect_report(run, "Too many files");
  EXPECT_NE(run.output.find(":04E2\r\n"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(root / "MBASES.DAT"));
}

// Runs over a definition file of 200,000 areas, made once for the suite.
class LongRun : public ::testing::Test {
 protected:
  static constexpr int area_count = 200'000;

  static void SetUpTestSuite() {
    folder_ = new TempDir;
    areas_ = new std::vector<fixtures::AdfArea>(fixtures::numbered_areas(area_count));
    converted_ = static_cast<std::size_t>(
        std::count_if(areas_->begin(), areas_->end(), [](const auto& a) { return !a.passthru; }));
    std::ofstream adf(*folder_ / "DBRIDGE.ADF", std::ios::binary);
    for (const fixtures::AdfArea& area : *areas_) {
      const EchomailAreaRecord record = fixtures::area_record(area);
      adf.write(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
    }
  }
  static void TearDownTestSuite() {
    delete areas_;
    delete folder_;
  }

  static std::filesystem::path definitions() { return folder_->path(); }
  static std::size_t converted_count() { return converted_; }

  // Starts the run and returns once it is well into the areas (its screen
  // output has grown past a megabyte), or has ended.
  static std::unique_ptr<RunningProgram> start_and_wait_for_progress(
      const std::filesystem::path& rg) {
    auto program = std::make_unique<RunningProgram>(
        std::vector<std::string>{definitions().string(), rg.string()});
    const auto give_up = std::chrono::steady_clock::now() + run_deadline;
    while (program->output_size() < 1'000'000 && !program->finished() &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(1ms);
    }
    return program;
  }

  static TempDir* folder_;
  static std::vector<fixtures::AdfArea>* areas_;
  static std::size_t converted_;
};

TempDir* LongRun::folder_ = nullptr;
std::vector<fixtures::AdfArea>* LongRun::areas_ = nullptr;
std::size_t LongRun::converted_ = 0;

// Killed mid-run, the file holds the first k records as a finished run
// writes them and the old records behind them; no record is half new.
TEST_F(LongRun, KillNineLeavesNoTornRecord) {
  TempDir rg;
  const std::string old_record(record_size, '\xEE');
  std::string old;
  old.reserve(converted_count() * record_size);
  for (std::size_t i = 0; i < converted_count(); ++i) old += old_record;
  write_file(rg / "MBASES.DAT", old);

  auto program = start_and_wait_for_progress(rg.path());
  ASSERT_FALSE(program->finished()) << "the run ended before it could be killed";
  program->send(SIGKILL);
  const ProgramRun killed = program->wait(run_deadline);
  ASSERT_EQ(killed.signal, SIGKILL);

  TempDir clean_folder;
  write_file(clean_folder / "MBASES.DAT", old);
  ASSERT_EQ(run_until_done(definitions(), clean_folder.path()).exit_status, 0);
  const std::string clean = read_file(clean_folder / "MBASES.DAT");
  const std::string after = read_file(rg / "MBASES.DAT");
  ASSERT_EQ(after.size(), old.size());

  std::size_t k = 0;
  while (k < converted_count() &&
         after.compare(k * record_size, record_size, clean, k * record_size, record_size) == 0) {
    ++k;
  }
  EXPECT_GT(k, 0u);
  EXPECT_LT(k, converted_count());
  for (std::size_t i = k; i < converted_count(); ++i) {
    ASSERT_EQ(after.compare(i * record_size, record_size, old_record), 0)
        << "record " << i + 1 << " is neither new nor old; " << k << " records were new";
  }
}

TEST_F(LongRun, OutputFolderRemovedMidRun) {
  TempDir root;
  const auto rg = root / "rg";
  std::filesystem::create_directory(rg);
  auto program = start_and_wait_for_progress(rg);
  ASSERT_FALSE(program->finished()) << "the run ended before its folder could be removed";
  // Moved away and removed while the program is stopped, so that its next
  // open meets the folder gone, not the file gone from a folder still there.
  program->send(SIGSTOP);
  std::filesystem::rename(rg, root / "gone");
  std::filesystem::remove_all(root / "gone");
  program->send(SIGCONT);

  const ProgramRun run = program->wait(run_deadline);
  expect_report(run, "Path not found");
  EXPECT_FALSE(std::filesystem::exists(rg));
}

}  // namespace
}  // namespace tolka
