// The real programs under the limits a shell, a supervisor or a container
// sets on a process: a descriptor limit that leaves no room for the
// stand-ins of closed standard descriptors, a file-size limit, a memory
// limit, a message base file that takes writes but cannot be synced (a link
// to a device), and a lease another program holds on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

#ifndef TOLKA_SHOW_PROGRAM
#error "TOLKA_SHOW_PROGRAM must name the tolka-show under test"
#endif

namespace tolka {
namespace {

using namespace std::chrono_literals;
using testing::OutputTo;
using testing::ProgramRun;
using testing::ProgramStart;
using testing::read_file;
using testing::RunningProgram;
using testing::TempDir;
using testing::write_file;

constexpr auto run_deadline = 60s;
constexpr std::size_t record_size = 272;

// Areas whose first byte (the record's end mark) is an Escape: read as keys,
// it would stop the run at once.
std::vector<fixtures::AdfArea> escape_led_areas(int count) {
  std::vector<fixtures::AdfArea> areas = fixtures::numbered_areas(count);
  for (fixtures::AdfArea& area : areas) area.end_mark = 0x1B;
  return areas;
}

class ProcessLimits : public ::testing::Test {
 protected:
  // A run over the folder (both files in it), with its records afterwards.
  ProgramRun run(ProgramStart start) {
    return RunningProgram({root_.path().string(), root_.path().string()}, "",
                          std::filesystem::current_path(), start)
        .wait(run_deadline);
  }

  // The records of a run with no limit at all.
  std::string clean_records(const std::vector<fixtures::AdfArea>& areas) {
    write_file(root_ / "DBRIDGE.ADF", fixtures::adf_file(areas));
    const ProgramRun clean = run({});
    EXPECT_EQ(clean.exit_status, 0) << clean.output;
    std::string records = read_file(root_ / "MBASES.DAT");
    std::filesystem::remove(root_ / "MBASES.DAT");
    return records;
  }

  TempDir root_;
};

// Where a closed standard descriptor cannot get its stand-in, no data file
// may take its number: the run ends with "Too many files" when it opens the
// definition file, not with a "Done!" after reading its bytes as keys.
TEST_F(ProcessLimits, ADescriptorLimitNeverLetsADataFileTakeAStandardNumber) {
  // The sanitizers' runtime opens pipes of its own and fails first.
  if (std::getenv("ASAN_OPTIONS")) GTEST_SKIP() << "not under the sanitizers";
  const std::string clean = clean_records(escape_led_areas(300));
  struct Case {
    const char* what;
    ProgramStart start;
    bool converts;          // else "Too many files" when opening the definition file
    bool report_on_errors;  // the report on standard error (standard output refused)
  };
  const Case cases[] = {
      // The stand-in for standard input takes the one number left.
      {"input closed, three descriptors", {.open_files = 3, .input_closed = true}, false, false},
      {"input and output closed, three descriptors",
       {.open_files = 3, .input_closed = true, .output_closed = true},
       false,
       true},
      // With room for both files too, for the folders they lie in (held for
      // the run) and for the next folder of a lookup, the run converts
      // every area.
      {"input closed, seven descriptors", {.open_files = 7, .input_closed = true}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = this->run(c.start);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    if (c.converts) {
      EXPECT_EQ(run.exit_status, 0) << run.output;
      EXPECT_TRUE(run.output.ends_with("Done!\r\n\r\n")) << run.output;
      EXPECT_EQ(read_file(root_ / "MBASES.DAT"), clean);
    } else {
      EXPECT_EQ(run.exit_status, 255) << run.output;
      const std::string& report = c.report_on_errors ? run.errors : run.output;
      EXPECT_NE(report.find("\r\nToo many files in module TOLKA    at address "), std::string::npos)
          << report;
      EXPECT_TRUE(report.ends_with(":02A6\r\n")) << report;
      EXPECT_EQ(run.output.find("Done!"), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists(root_ / "MBASES.DAT"));
    }
    std::filesystem::remove(root_ / "MBASES.DAT");
  }
}

// A write past the file-size limit fails like a write to a full disk: the
// records before it are whole, and the report says "Disk full" where the
// limit struck (the message base file, or the log standard output goes to).
TEST_F(ProcessLimits, AFileSizeLimitIsAFullDisk) {
  // Every area passthru but every seventh: the log then grows faster than
  // the records.
  std::vector<fixtures::AdfArea> mostly_passthru = fixtures::numbered_areas(300);
  for (std::size_t i = 0; i < mostly_passthru.size(); ++i) {
    mostly_passthru[i].passthru = i % 7 != 0;
  }
  struct Case {
    const char* what;
    std::vector<fixtures::AdfArea> areas;
    long limit;
    bool log_struck;  // else the message base file
  };
  const Case cases[] = {
      {"the records reach the limit first", fixtures::numbered_areas(300), 50'000, false},
      {"the log reaches the limit first", mostly_passthru, 20'000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string clean = clean_records(c.areas);
    ASSERT_GT(clean.size(), record_size * 10);
    const ProgramRun run = this->run({.file_size_limit = c.limit});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 255);
    const std::string records = read_file(root_ / "MBASES.DAT");
    if (c.log_struck) {
      // Every area is converted; the report goes to standard error.
      EXPECT_EQ(records, clean);
      EXPECT_EQ(run.output.size(), static_cast<std::size_t>(c.limit));
      EXPECT_TRUE(run.errors.starts_with("\r\nDisk full in module TOLKA    at address "))
          << run.errors;
      EXPECT_TRUE(run.errors.ends_with(":0768\r\n")) << run.errors;
    } else {
      // The records up to the limit are those of a clean run.
      const std::size_t whole = static_cast<std::size_t>(c.limit) / record_size * record_size;
      ASSERT_GE(records.size(), whole);
      EXPECT_LE(records.size(), static_cast<std::size_t>(c.limit));
      EXPECT_EQ(records.substr(0, whole), clean.substr(0, whole));
      EXPECT_NE(run.output.find("\r\nDisk full in module TOLKA    at address "), std::string::npos)
          << run.output;
      EXPECT_TRUE(run.output.ends_with(":05B7\r\n")) << run.output;
      EXPECT_EQ(run.errors, "");
    }
    std::filesystem::remove(root_ / "MBASES.DAT");
  }
}

TEST_F(ProcessLimits, TheViewersOutputPastAFileSizeLimitIsAFullDisk) {
  write_file(root_ / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(300)));
  const ProgramRun run = testing::run_program(
      TOLKA_SHOW_PROGRAM, {(root_ / "DBRIDGE.ADF").string()}, "", std::filesystem::current_path(),
      {.file_size_limit = 4096, .program_built_here = true});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.errors, "tolka-show: standard output: Disk full\n");
  EXPECT_EQ(run.output.size(), 4096u);
}

// Writes to a device such as the null device all succeed, and a sync has
// nothing to make more durable there: the run ends with "Done!".
TEST_F(ProcessLimits, AMessageBaseFileThatCannotBeSyncedIsNoFailure) {
  write_file(root_ / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(30)));
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    SCOPED_TRACE(device);
    std::filesystem::create_symlink(device, root_ / "MBASES.DAT");
    const ProgramRun run = this->run({});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with("Done!\r\n\r\n")) << run.output;
    EXPECT_EQ(run.errors, "");
    std::filesystem::remove(root_ / "MBASES.DAT");
  }
}

// However little memory the process may have, it ends with its "Out of
// memory" report, with its normal end, or with the loader's refusal to
// start it; never by a signal. The programs only are scanned, in steps of
// 20 KiB over the range where the loader, the runtime and the program each
// run out.
TEST_F(ProcessLimits, NoMemoryLimitEndsEitherProgramWithASignal) {
  // The sanitizers and an emulator reserve far more address space.
  if (std::getenv("ASAN_OPTIONS") || std::getenv("TOLKA_EMULATOR") ||
      testing::built_program_command("x").size() > 1) {
    GTEST_SKIP() << "not under the sanitizers or an emulator";
  }
  write_file(root_ / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(30)));
  const auto loader_refused = [](const ProgramRun& run) {
    return run.exit_status == 127 &&
           (run.errors.find("error while loading shared libraries") != std::string::npos ||
            run.errors.find("cannot allocate") != std::string::npos);
  };
  int reports[2] = {0, 0};
  for (long kib = 3000; kib <= 9000; kib += 20) {
    SCOPED_TRACE(::testing::Message() << "ulimit -v " << kib);
    ProgramStart start{.address_space_kib = kib};
    const ProgramRun run = this->run(start);
    ASSERT_EQ(run.signal, 0) << run.errors;
    if (run.exit_status == 255) {
      EXPECT_TRUE(run.output.ends_with(":0FFF\r\n")) << run.output;
      EXPECT_NE(run.output.find("\r\nOut of memory in module TOLKA    at address "),
                std::string::npos);
      ++reports[0];
    } else if (run.exit_status != 0) {
      EXPECT_TRUE(loader_refused(run)) << run.exit_status << " " << run.errors;
    }
    std::filesystem::remove(root_ / "MBASES.DAT");

    const ProgramRun preview = testing::run_program(
        TOLKA_SHOW_PROGRAM, {"--preview", root_.path().string(), root_.path().string()}, "",
        std::filesystem::current_path(), {.address_space_kib = kib, .program_built_here = true});
    ASSERT_EQ(preview.signal, 0) << preview.errors;
    if (preview.exit_status == 2) {
      EXPECT_EQ(preview.errors, "tolka-show: Out of memory\n");
      ++reports[1];
    } else if (preview.exit_status != 1) {
      EXPECT_TRUE(loader_refused(preview)) << preview.exit_status << " " << preview.errors;
    }
  }
  // The scan reached the band where the program itself runs out.
  EXPECT_GT(reports[0], 0);
  EXPECT_GT(reports[1], 0);
}

// A lease or a lock another program holds on MBASES.DAT is a sharing
// conflict: "Permission denied", in both programs, where the run stops.
TEST_F(ProcessLimits, ALeaseHeldByAnotherProgramIsPermissionDenied) {
  // The lease holder is told of each conflicting open by SIGIO.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGIO, &ignore, &previous), 0);
  write_file(root_ / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(30)));
  const std::string old(30 * record_size, '\xEE');
  const auto mbases = root_ / "MBASES.DAT";
  struct Case {
    const char* what;
    int lease;
    int holder_access;
    const char* step;  // where the run stops
  };
  const Case cases[] = {
      // Opens for writing conflict; the read-only one is granted, and the
      // first write is refused.
      {"a read lease", F_RDLCK, O_RDONLY, ":05B7\r\n"},
      // Every open conflicts.
      {"a write lease", F_WRLCK, O_WRONLY, ":04E2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(mbases, old);
    const int holder = ::open(mbases.c_str(), c.holder_access);
    ASSERT_GE(holder, 0);
    if (::fcntl(holder, F_SETLEASE, c.lease) != 0) {
      ::close(holder);
      GTEST_SKIP() << "no lease on this file system: " << std::strerror(errno);
    }
    const ProgramRun run = this->run({});
    const ProgramRun preview = testing::run_program(
        TOLKA_SHOW_PROGRAM, {"--preview", root_.path().string(), root_.path().string()}, "",
        std::filesystem::current_path(), {.program_built_here = true});
    ::fcntl(holder, F_SETLEASE, F_UNLCK);
    ::close(holder);

    EXPECT_EQ(run.exit_status, 255);
    EXPECT_NE(run.output.find("\r\nPermission denied in module TOLKA    at address "),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(run.output.ends_with(c.step)) << run.output;
    EXPECT_EQ(read_file(mbases), old);
    EXPECT_EQ(preview.exit_status, 2);
    EXPECT_NE(preview.errors.find(mbases.string() + ": Permission denied"), std::string::npos)
        << preview.errors;
  }
  sigaction(SIGIO, &previous, nullptr);
}

}  // namespace
}  // namespace tolka
