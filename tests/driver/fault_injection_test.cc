// The whole program over a file system that fails on demand: every file call
// of every kind, failing with every error the program knows, must end in
// that error's report with exit status 255, leave no file open and leave the
// records written before the fault as they were written.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "driver/program.h"
#include "errors/error_code.h"
#include "files/message_base_record.h"
#include "support/fake_console.h"
#include "support/fake_process.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"
#include "tools/adf_builder.h"

namespace tolka {
namespace {

using testing::Fault;
using testing::FileCall;

constexpr const char* definition_path = "ADF\\DBRIDGE.ADF";
constexpr const char* message_base_path = "RG\\MBASES.DAT";
constexpr std::size_t record_size = message_base::record_size;
// An older MBASES.DAT, longer than the run writes; its bytes differ from any
// the conversion writes.
const std::string old_message_bases(20 * record_size, '\xC3');

struct RunResult {
  int status = -1;
  std::string output;
  std::string message_bases;
  int open_files = -1;
  int writes_stored = 0;
  bool fired = false;
  testing::FaultyFileSystem::Counts calls{};
  std::vector<std::string> synced;  // the files synced, in order
};

const std::string& sample_definitions() {
  static const std::string definitions = fixtures::adf_file(fixtures::sample_areas());
  return definitions;
}

RunResult run_with(Fault fault, bool message_bases_exist = true,
                   const std::string& definitions = sample_definitions()) {
  testing::MemoryFileSystem memory;
  memory.files[definition_path] = definitions;
  if (message_bases_exist) memory.files[message_base_path] = old_message_bases;
  testing::FaultyFileSystem files(memory, fault);
  testing::FakeConsole console;
  testing::FakeProcess process(" adf rg");
  Host host{files, console, process, console, console, console.window()};

  RunResult result;
  result.status = run_program(host);
  result.output = console.output;
  if (auto file = memory.files.find(message_base_path); file != memory.files.end()) {
    result.message_bases = file->second;
  }
  result.open_files = memory.open_handles();
  result.writes_stored = files.writes_stored();
  result.fired = files.fired();
  result.calls = files.all_calls();
  result.synced = memory.synced;
  return result;
}

const RunResult& clean_run() {
  static const RunResult run = run_with({});
  return run;
}

bool ends_with_report(const std::string& output, ErrorCode error) {
  const std::regex report("\r\n" + std::string(error_message(error)) +
                          " in module TOLKA    at address 1A2B:[0-9A-F]{4}\r\n$");
  return std::regex_search(output, report);
}

// The first `written` records as the clean run wrote them, the rest of the
// older file unchanged (except `torn` bytes of the record after them).
void expect_records_kept(const std::string& message_bases, int written, std::size_t torn = 0,
                         const std::string& clean = clean_run().message_bases) {
  const std::size_t kept = static_cast<std::size_t>(written) * record_size;
  ASSERT_EQ(message_bases.size(), std::max(old_message_bases.size(), kept));
  EXPECT_EQ(message_bases.substr(0, kept), clean.substr(0, kept));
  if (kept + torn < old_message_bases.size()) {
    EXPECT_EQ(message_bases.substr(kept + torn), old_message_bases.substr(kept + torn));
  }
}

std::vector<ErrorCode> every_error() {
  std::vector<ErrorCode> errors;
  for (int code = static_cast<int>(ErrorCode::illegal_function_call);
       code <= static_cast<int>(ErrorCode::bad_record_number); ++code) {
    errors.push_back(static_cast<ErrorCode>(code));
  }
  return errors;
}

const char* name_of(FileCall call) {
  switch (call) {
    case FileCall::open:
      return "open";
    case FileCall::create:
      return "create";
    case FileCall::read:
      return "read";
    case FileCall::write:
      return "write";
    case FileCall::sync:
      return "sync";
    case FileCall::close:
      return "close";
  }
  return "?";
}

TEST(FaultInjection, CleanRunWritesEveryConvertedArea) {
  const RunResult& run = clean_run();
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("Done!"), std::string::npos);
  EXPECT_EQ(run.writes_stored, 9);  // 12 sample areas, 3 of them passthru
  EXPECT_EQ(run.open_files, 0);
  // One sync for the run, of the file written; the definition file is only
  // read.
  EXPECT_EQ(run.synced, std::vector<std::string>{message_base_path});
}

TEST(FaultInjection, EveryFailingCallEndsInItsReportAndKeepsEarlierRecords) {
  for (FileCall call :
       {FileCall::open, FileCall::read, FileCall::write, FileCall::sync, FileCall::close}) {
    const int total = clean_run().calls[static_cast<std::size_t>(call)];
    ASSERT_GT(total, 0);
    for (ErrorCode error : every_error()) {
      for (int nth = 1; nth <= total; ++nth) {
        SCOPED_TRACE(std::string(name_of(call)) + " " + std::to_string(nth) + " fails with " +
                     std::string(error_message(error)));
        const RunResult run = run_with({call, nth, error});
        ASSERT_TRUE(run.fired);
        EXPECT_EQ(run.status, 255);
        EXPECT_TRUE(ends_with_report(run.output, error)) << run.output;
        EXPECT_EQ(run.output.find("Done!"), std::string::npos);
        EXPECT_EQ(run.open_files, 0);
        if (call == FileCall::write) {
          EXPECT_EQ(run.writes_stored, nth - 1);
        }
        // Every record is written before the sync: the fault is told, the
        // records stay.
        if (call == FileCall::sync) {
          EXPECT_EQ(run.writes_stored, 9);
          EXPECT_TRUE(run.output.ends_with(":06F5\r\n")) << run.output;
        }
        if (call == FileCall::close) {
          EXPECT_TRUE(run.output.ends_with(":0624\r\n")) << run.output;
        }
        expect_records_kept(run.message_bases, run.writes_stored);
      }
    }
  }
}

TEST(FaultInjection, FailingCreateOfAMissingMessageBaseFile) {
  for (ErrorCode error : every_error()) {
    SCOPED_TRACE(error_message(error));
    const RunResult run = run_with({FileCall::create, 1, error}, false);
    ASSERT_TRUE(run.fired);
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(ends_with_report(run.output, error)) << run.output;
    EXPECT_EQ(run.open_files, 0);
    EXPECT_EQ(run.message_bases, "");
  }
}

// A bad spot in the definition file ends the run at the area it lies in,
// with the error its read gives, whichever pass meets it (the count, or the
// run after a clean count) and wherever it lies among the records read
// ahead in one block: the areas before it are converted and written, that
// area and the ones after it are not.
TEST(FaultInjection, BadSpotInTheDefinitionFileEndsTheRunAtItsArea) {
  constexpr int areas = 80;  // more than two blocks of records read ahead
  const std::string definitions = fixtures::adf_file(fixtures::numbered_areas(areas));
  const RunResult clean = run_with({}, true, definitions);
  ASSERT_EQ(clean.status, 0);
  for (int area = 1; area <= areas; ++area) {
    for (std::uint64_t within : {std::uint64_t{0}, std::uint64_t{1778}}) {
      for (ErrorCode error : every_error()) {
        for (int pass : {1, 2}) {
          SCOPED_TRACE("area " + std::to_string(area) + " byte " + std::to_string(within) +
                       " pass " + std::to_string(pass) + ": " + std::string(error_message(error)));
          const std::uint64_t offset = static_cast<std::uint64_t>(area - 1) * 1779 + within;
          const RunResult run =
              run_with({FileCall::read, pass, error, 0, offset}, true, definitions);
          ASSERT_TRUE(run.fired);
          EXPECT_EQ(run.status, 255);
          EXPECT_TRUE(ends_with_report(run.output, error)) << run.output;
          EXPECT_EQ(run.open_files, 0);
          // Every seventh numbered area is passthru.
          const int converted_before = pass == 1 ? 0 : (area - 1) - (area - 1) / 7;
          EXPECT_EQ(run.writes_stored, converted_before);
          expect_records_kept(run.message_bases, converted_before, 0, clean.message_bases);
          const std::string number = std::to_string(area);
          EXPECT_EQ(run.output.find("Area " + number + " of"), std::string::npos);
          EXPECT_EQ(run.output.find("passthru area " + number + ","), std::string::npos);
          if (pass == 2 && area > 1) {
            const std::string before = std::to_string(area - 1);
            EXPECT_TRUE(run.output.find("Area " + before + " of") != std::string::npos ||
                        run.output.find("passthru area " + before + ",") != std::string::npos);
          }
        }
      }
    }
  }
}

// A write that stores only part of a record is a full disk, whatever error
// comes with it, when the error says nothing else.
TEST(FaultInjection, ShortWriteIsDiskFull) {
  struct Case {
    ErrorCode reported;
    std::size_t stored;
  };
  for (const Case& c : {Case{ErrorCode::none, 100}, Case{ErrorCode::none, 0},
                        Case{ErrorCode::disk_full, 100}, Case{ErrorCode::disk_full, 0}}) {
    SCOPED_TRACE(std::string(error_message(c.reported)) + ", " + std::to_string(c.stored));
    const RunResult run = run_with({FileCall::write, 4, c.reported, c.stored});
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(ends_with_report(run.output, ErrorCode::disk_full)) << run.output;
    EXPECT_EQ(run.open_files, 0);
    expect_records_kept(run.message_bases, 3, c.stored);
    EXPECT_EQ(run.message_bases.substr(3 * record_size, c.stored),
              clean_run().message_bases.substr(3 * record_size, c.stored));
  }
}

}  // namespace
}  // namespace tolka
