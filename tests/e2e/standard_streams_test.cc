// The real program started the way cron, a service supervisor or a pipeline
// may start it: standard descriptors closed, standard output on a full
// device or on a pipe whose reader has gone. The records are the job: they
// are all written whatever happens to the screen, and a screen nobody got
// ends in the error report on standard error with exit status 255.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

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
// The failure location of a refused standard output.
constexpr const char* refused_output_step = ":0768\r\n";

// Areas whose first byte (the record's end mark) is an Escape: read as keys,
// it would stop the run at once.
std::vector<fixtures::AdfArea> escape_led_areas() {
  std::vector<fixtures::AdfArea> areas = fixtures::numbered_areas(300);
  for (fixtures::AdfArea& area : areas) area.end_mark = 0x1B;
  return areas;
}

class StandardStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(root_ / "DBRIDGE.ADF", fixtures::adf_file(escape_led_areas()));
    // The records of a run with every stream in place.
    const ProgramRun clean = run({});
    ASSERT_EQ(clean.exit_status, 0) << clean.output;
    ASSERT_EQ(clean.errors, "");
    clean_records_ = read_file(root_ / "MBASES.DAT");
    ASSERT_EQ(clean_records_.size(), 258u * 272);  // every seventh area is passthru
    std::filesystem::remove(root_ / "MBASES.DAT");
  }

  ProgramRun run(ProgramStart start) {
    return RunningProgram({root_.path().string(), root_.path().string()}, "",
                          std::filesystem::current_path(), start)
        .wait(run_deadline);
  }

  TempDir root_;
  std::string clean_records_;
};

TEST_F(StandardStreams, EveryRecordIsWrittenAndAScreenNobodyGotIsReported) {
  struct Case {
    const char* what;
    ProgramStart start;
    int exit_status;
    const char* report;  // on standard error; nullptr: none
  };
  const Case cases[] = {
      // Standard input closed gives no keys, however the file's bytes read.
      {"input closed", {.input_closed = true}, 0, nullptr},
      {"input and output closed",
       {.input_closed = true, .output_closed = true},
       255,
       "Path/File access error"},
      {"all three closed",
       {.input_closed = true, .output_closed = true, .errors_closed = true},
       255,
       nullptr},
      {"output on a full device", {.output = OutputTo::full_device}, 255, "Disk full"},
      {"pipe without a reader",
       {.output = OutputTo::pipe_without_reader},
       255,
       "Path/File access error"},
      {"pipe without a reader, SIGPIPE ignored",
       {.output = OutputTo::pipe_without_reader, .broken_pipe_ignored = true},
       255,
       "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = this->run(c.start);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(read_file(root_ / "MBASES.DAT"), clean_records_);
    if (c.report) {
      EXPECT_EQ(run.errors, "\r\n" + std::string(c.report) + " in module TOLKA    at address " +
                                run.errors.substr(run.errors.size() - 11, 4) + refused_output_step);
    } else {
      EXPECT_EQ(run.errors, "");
    }
    if (!c.start.output_closed && c.start.output == OutputTo::captured) {
      EXPECT_TRUE(run.output.ends_with("Done!\r\n\r\n"));
    }
    std::filesystem::remove(root_ / "MBASES.DAT");
  }
}

// A failure after standard output refused is reported the same way: its own
// message, on standard error.
TEST_F(StandardStreams, ALaterFailureIsReportedOnStandardErrorToo) {
  write_file(root_ / "MBASES.DAT", std::string(272, 'm'));
  std::filesystem::permissions(root_ / "MBASES.DAT", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::others_read);
  std::filesystem::permissions(root_.path(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
  const ProgramRun run = this->run({.output = OutputTo::full_device, .as_nobody = true});
  if (run.exit_status == 0) GTEST_SKIP() << "the read-only file was written: not unprivileged";
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(run.errors.starts_with("\r\nPath/File access error in module TOLKA    at address "))
      << run.errors;
  EXPECT_TRUE(run.errors.ends_with(":05B7\r\n")) << run.errors;
  EXPECT_EQ(read_file(root_ / "MBASES.DAT"), std::string(272, 'm'));
}

}  // namespace
}  // namespace tolka
