// The real program cut short where a record could be left half new, half
// old: a signal without a terminal (cron, timeout, shutdown) at random
// moments, and a file-size limit that falls inside an existing file. After
// each, every record of MBASES.DAT is either the new one or the old one.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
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
using testing::ProgramStart;
using testing::read_file;
using testing::RunningProgram;
using testing::TempDir;
using testing::TmpfsMount;
using testing::write_file;

constexpr std::size_t record_size = message_base::record_size;
constexpr auto run_deadline = 60s;

// Records that are neither the clean run's nor the old ones, a partial
// record at the end counted as one.
int torn_records(const std::string& after, const std::string& clean, const std::string& old) {
  int torn = after.size() % record_size != 0 ? 1 : 0;
  for (std::size_t at = 0; at + record_size <= after.size(); at += record_size) {
    if (after.compare(at, record_size, clean, at, record_size) != 0 &&
        after.compare(at, record_size, old, at, record_size) != 0) {
      ++torn;
    }
  }
  return torn;
}

class TornRecord : public ::testing::Test {
 protected:
  static constexpr int area_count = 10'000;

  void SetUp() override {
    std::filesystem::create_directory(root_ / "disk");
    // On a tmpfs the run spends more of its time copying records, which is
    // where a signal left to its default action cuts one.
    disk_ = std::make_unique<TmpfsMount>(root_ / "disk", "size=64m");
    folder_ = root_ / "disk";
    write_file(folder_ / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(area_count)));
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun run = this->run();
    run_time_ = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(run.exit_status, 0) << run.output;
    clean_ = read_file(folder_ / "MBASES.DAT");
    old_ = std::string(clean_.size(), '\xEE');
  }

  ProgramRun run(ProgramStart start = {}) {
    return RunningProgram({folder_.string(), folder_.string()}, "", std::filesystem::current_path(),
                          start)
        .wait(run_deadline);
  }

  TempDir root_;
  std::unique_ptr<TmpfsMount> disk_;
  std::filesystem::path folder_;
  std::chrono::steady_clock::duration run_time_{};
  std::string clean_;
  std::string old_;
};

// The signals cron, timeout or a shutdown send are handled without a
// terminal too, so that the kernel never cuts a write short for them.
TEST_F(TornRecord, EndSignalsAreHandledWithoutATerminal) {
  write_file(folder_ / "MBASES.DAT", old_);
  RunningProgram program({folder_.string(), folder_.string()});
  // The handlers are in place once the banner is out.
  const auto give_up = std::chrono::steady_clock::now() + run_deadline;
  while (program.output_size() == 0 && !program.finished() &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(100us);
  }
  std::ifstream status("/proc/" + std::to_string(program.pid()) + "/status");
  std::string line;
  unsigned long long caught = 0;
  while (std::getline(status, line)) {
    if (line.starts_with("SigCgt:")) caught = std::stoull(line.substr(7), nullptr, 16);
  }
  const bool still_running = !program.finished();
  if (!still_running) GTEST_SKIP() << "the run ended before its handlers could be read";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    EXPECT_NE(caught & (1ull << (signal - 1)), 0u) << "signal " << signal << " not handled";
  }
  program.send(SIGTERM);
  const ProgramRun ended = program.wait(run_deadline);
  // The signal still ends the program, as its default action would.
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(torn_records(read_file(folder_ / "MBASES.DAT"), clean_, old_), 0);
}

// A signal at a random moment of the run, over an existing file and over
// one the run creates: whatever it cut, no record is half written.
TEST_F(TornRecord, ASignalAtAnyMomentTearsNoRecord) {
  std::mt19937 random(20261225);
  // Within the first three quarters of a clean run's time: a loaded
  // machine starts the program late and wakes the test late.
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(run_time_).count() * 3 / 4);
  struct Case {
    const char* what;
    int signal;
  };
  const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  constexpr int runs_per_signal = 100;
  for (const Case& c : cases) {
    int torn_runs = 0;
    int ended_by_signal = 0;
    for (int i = 0; i < runs_per_signal; ++i) {
      const bool existing = i % 2 == 0;
      if (existing) {
        write_file(folder_ / "MBASES.DAT", old_);
      } else {
        std::filesystem::remove(folder_ / "MBASES.DAT");
      }
      RunningProgram program({folder_.string(), folder_.string()});
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      program.send(c.signal);
      const ProgramRun ended = program.wait(run_deadline);
      ASSERT_FALSE(ended.timed_out);
      if (ended.signal == c.signal) ++ended_by_signal;
      const std::filesystem::path file = folder_ / "MBASES.DAT";
      if (std::filesystem::exists(file) && torn_records(read_file(file), clean_, old_) > 0) {
        ++torn_runs;
      }
    }
    EXPECT_EQ(torn_runs, 0) << c.what << ": " << torn_runs << " of " << runs_per_signal
                            << " runs left a torn record";
    // Enough signals came while the program ran.
    EXPECT_GT(ended_by_signal, runs_per_signal / 5) << c.what;
  }
}

// A file-size limit inside an existing file: the record that would cross it
// is not written at all; the run ends with "Disk full" where it wrote.
TEST_F(TornRecord, AFileSizeLimitInsideAnExistingFileTearsNoRecord) {
  write_file(folder_ / "MBASES.DAT", old_);
  constexpr long limit = 100 * 1024;  // ulimit -f 100
  ASSERT_NE(limit % record_size, 0u);
  const ProgramRun run = this->run({.file_size_limit = limit});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(run.output.ends_with(":05B7\r\n")) << run.output.substr(run.output.size() - 80);
  EXPECT_NE(run.output.find("\r\nDisk full in module TOLKA    at address "), std::string::npos);
  const std::string after = read_file(folder_ / "MBASES.DAT");
  ASSERT_EQ(after.size(), old_.size());
  EXPECT_EQ(torn_records(after, clean_, old_), 0);
  const std::size_t whole = limit / record_size * record_size;
  EXPECT_EQ(after.substr(0, whole), clean_.substr(0, whole));
  EXPECT_EQ(after.substr(whole), old_.substr(whole));
}

// A disk that fills up in the middle of a record: the record is not
// written at all, also where it begins inside the old file and ends past
// it; the file keeps its size and every record is old or new. The disk
// (one page of 4 KiB) is full once the file reaches its end.
TEST(TornRecordOnAFullDisk, EveryRecordIsOldOrNew) {
  std::vector<fixtures::AdfArea> areas = fixtures::numbered_areas(20);
  for (fixtures::AdfArea& area : areas) area.passthru = false;
  struct Case {
    const char* what;
    std::size_t old_size;  // 0: no MBASES.DAT
    std::size_t size_after;
  };
  const Case cases[] = {
      {"a record begins inside the old file and ends past it", 4096, 4096},
      {"the old file ends inside the disk's last page", 4000, 15 * record_size},
      {"the old file ends in a whole record", 14 * record_size, 15 * record_size},
      {"no file", 0, 15 * record_size},
  };
  TempDir root;
  write_file(root / "DBRIDGE.ADF", fixtures::adf_file(areas));
  std::string clean;
  {
    const ProgramRun run = RunningProgram({root.path().string(), root.path().string()}).wait();
    ASSERT_EQ(run.exit_status, 0) << run.output;
    clean = read_file(root / "MBASES.DAT");
    ASSERT_EQ(clean.size(), areas.size() * record_size);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(root / "disk");
    TmpfsMount disk(root / "disk", "size=4k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const std::string old(c.old_size, '\xEE');
    if (c.old_size > 0) write_file(root / "disk" / "MBASES.DAT", old);
    const ProgramRun run =
        RunningProgram({root.path().string(), (root / "disk").string()}).wait(run_deadline);
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_NE(run.output.find("\r\nDisk full in module TOLKA    at address "), std::string::npos)
        << run.output;
    const std::string after = read_file(root / "disk" / "MBASES.DAT");
    EXPECT_EQ(after.size(), c.size_after);
    const std::size_t whole = after.size() / record_size * record_size;
    EXPECT_EQ(after.substr(0, whole), clean.substr(0, whole));
    // What lies past the last whole record is the old file's, untouched.
    EXPECT_EQ(after.substr(whole), old.substr(std::min(whole, old.size())));
  }
}

}  // namespace
}  // namespace tolka
