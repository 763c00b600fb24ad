// The main sequence over an in-memory file system: how areas are counted,
// how often the keyboard is polled, when the message base file is touched,
// and that no file is left open however the run ends.
#include "driver/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "convert/text_fields.h"
#include "driver/conversion_run.h"
#include "support/fake_console.h"
#include "support/fake_console_screen.h"
#include "support/fake_process.h"
#include "support/memory_file_system.h"
#include "tools/adf_builder.h"

namespace tolka {
namespace {

using fixtures::adf_file;
using fixtures::AdfArea;
using fixtures::numbered_areas;

// What the command tail "adf rg" has to lead to. The tests store and look up the files under
// exactly these names, so the two constants and the tail must change together.
constexpr char definition_path[] = "ADF\\DBRIDGE.ADF";
constexpr char message_base_path[] = "RG\\MBASES.DAT";

// Gives a run the same two arguments each time. The load segment comes back in the error reports
// as the part of the address before the colon, "1234:".
class FixedProcess final : public ProcessHost {
 public:
  std::string command_tail() const override { return "adf rg"; }
  std::uint16_t load_segment() const override { return 0x1234; }
};

// A memory file system whose n-th write stores only part of the record, as a
// full disk would.
class FillingFileSystem final : public testing::MemoryFileSystem {
 public:
  // Writes are counted from 1, so a full_at of 0 never matches and the disk never fills.
  explicit FillingFileSystem(int full_at) : full_at_(full_at) {}
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override {
    // writes still holds the number of earlier writes here, hence the + 1. The shortened buffer
    // goes on to the base class, so 100 bytes do land in the file: a disk full at the third record
    // leaves 2 * 272 + 100 bytes. The buffer must hold at least 100 bytes for first() to be valid.
    if (writes + 1 == full_at_) buffer = buffer.first(100);
    return MemoryFileSystem::write_at(file, offset, buffer);
  }

 private:
  int full_at_;
};

// One run of the whole program over a file system the test owns. The files are held by reference,
// so an overridden write_at takes effect and the test can look at the files afterwards. Keys,
// refusals and the screen are set on the console between construction and go().
struct HostedRun {
  testing::MemoryFileSystem& files;
  testing::FakeConsole console;
  FixedProcess process;
  // Not a status the tests expect, so a run that was never started cannot pass for a finished one.
  int exit_status = -1;

  explicit HostedRun(testing::MemoryFileSystem& file_system) : files(file_system) {}
  HostedRun& go() {
    // One fake console fills several places of the host. It is asked for its window at this
    // moment, so a screen has to be attached before go() is called.
    Host host{files, console, process, console, console, console.window()};
    exit_status = run_program(host);
    return *this;
  }
};

// Counts the areas of a definition file with the conversion that follows.
std::int32_t counted_areas(const std::string& definitions) {
  testing::MemoryFileSystem files;
  files.files[definition_path] = definitions;
  testing::FakeConsole host;
  Console console(host, host, host);
  ProgramState state;
  // The paths are put straight into the state, so no command line is read here, and a Failure
  // would leave this function instead of becoming an exit status.
  state.definition_path = TypedPath(definition_path);
  state.message_base_path = TypedPath(message_base_path);
  RecordFile definition_file(files);
  RecordFile message_base_file(files);
  RunObserver unobserved;
  run_conversion(state, definition_file, message_base_file, console, unobserved);
  return state.area_count;
}

// The end mark is a zero in the first byte of a record. A record cut short still counts as an area
// as long as that byte is there and is not zero, which is why a file of one byte 1 holds one area.
TEST(CountAreas, EndsAtTheFirstEndMarkOrTheEndOfTheFile) {
  const std::string three = adf_file(numbered_areas(3));
  const std::string ended = adf_file({{.name = "END", .end_mark = 0}});
  // 100 bytes are less than one record of 1779, so this is the start of an area and nothing more.
  std::string partial = adf_file(numbered_areas(1)).substr(0, 100);
  std::string partial_ended = partial;
  partial_ended[0] = 0;
  struct Case {
    const char* what;
    std::string definitions;
    std::int32_t count;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"end mark in record 1", ended + three, 0},
      {"end mark after three areas", three + ended + adf_file(numbered_areas(2)), 3},
      {"no end mark", three, 3},
      {"partial last record", three + partial, 4},
      {"partial last record starting with 0", three + partial_ended, 3},
      {"a single byte", "\x01", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(counted_areas(c.definitions), c.count) << c.what;
}

// Writes down what the run tells it, and checks that each record it hears
// of is the one in the file.
class RecordingObserver final : public RunObserver {
 public:
  // Keeps a reference to the files, so that record_written can look at what is stored at the
  // moment it is called.
  explicit RecordingObserver(testing::MemoryFileSystem& files) : files_(files) {}
  void areas_counted(std::int32_t areas) override { add("counted", areas); }
  void area_begins(std::int32_t n) override { add("begins", n); }
  void area_skipped(std::int32_t n, const EchomailAreaRecord& area) override {
    add("skipped", n, text_of(area.field(echomail_area::area_name)));
  }
  void record_written(std::int32_t n, std::int32_t record,
                      const MessageBaseRecord& written) override {
    const std::string& file = files_.files[message_base_path];
    // Record numbers start at 1: record 2 begins at byte 272.
    const std::size_t at = static_cast<std::size_t>(record - 1) * message_base::record_size;
    // The size is tested first, so that the comparison never reads past the end of a file that is
    // too short. If the observer were told before the write, the event would carry "(not in the
    // file)" and the expected text would not match.
    const bool in_file = file.size() >= at + message_base::record_size &&
                         std::equal(written.bytes.begin(), written.bytes.end(), file.begin() + at);
    add("written", n,
        std::string(text_of(written.field(message_base::area_name))) + " as " +
            std::to_string(record) + (in_file ? "" : " (not in the file)"));
  }
  void run_ended() override { events += "ended;"; }
  void run_failed(const Failure& failure) override {
    // Only the step that writes the message base is told apart; a failure at another step reads
    // "failed;" and so cannot match the expected events.
    events += failure.step == Step::write_message_base ? "failed writing;" : "failed;";
  }
  std::string events;

 private:
  // Builds one event such as "written 3 THREE as 2;". The semicolon ends each event, so the whole
  // run compares as one string, order included.
  void add(std::string_view what, std::int32_t n, std::string_view detail = {}) {
    events += std::string(what) + ' ' + std::to_string(n);
    if (!detail.empty()) events += ' ' + std::string(detail);
    events += ';';
  }
  testing::MemoryFileSystem& files_;
};

// What the run tells its observer, in order: the count, each area as its
// step begins and as it is written or skipped, and the end; a run that fails
// tells the step it fails at instead, and the failure still leaves the run.
TEST(ConversionRun, TellsItsObserverWhatItDoes) {
  struct Case {
    const char* what;
    int full_at;  // the write that finds the disk full; 0: none
    std::string events;
  };
  // A passthru area takes no record, so THREE is area 3 but record 2. For the same reason the
  // second write, the one that finds the disk full, belongs to area 3.
  const Case cases[] = {
      {"a whole run", 0,
       "counted 3;begins 1;written 1 ONE as 1;begins 2;skipped 2 TWO;begins 3;"
       "written 3 THREE as 2;ended;"},
      {"a disk that fills at the second write", 2,
       "counted 3;begins 1;written 1 ONE as 1;begins 2;skipped 2 TWO;begins 3;failed writing;"},
  };
  for (const Case& c : cases) {
    FillingFileSystem files(c.full_at);
    files.files[definition_path] =
        adf_file({{.name = "ONE"}, {.name = "TWO", .passthru = true}, {.name = "THREE"}});
    testing::FakeConsole host;
    Console console(host, host, host);
    ProgramState state;
    state.definition_path = TypedPath(definition_path);
    state.message_base_path = TypedPath(message_base_path);
    RecordFile definition_file(files);
    RecordFile message_base_file(files);
    RecordingObserver observer(files);
    bool failed = false;
    // run_conversion is called directly, without the program around it that turns a failure into a
    // report, so the exception arrives here after the observer has heard of it.
    try {
      run_conversion(state, definition_file, message_base_file, console, observer);
    } catch (const Failure& failure) {
      failed = true;
      EXPECT_EQ(failure.error, ErrorCode::disk_full) << c.what;
    }
    // Also catches a short write that passes unnoticed: a case with a full disk has to throw, and
    // a case without one must not.
    EXPECT_EQ(failed, c.full_at != 0) << c.what;
    EXPECT_EQ(observer.events, c.events) << c.what;
  }
}

TEST(ConversionRun, PartialLastAreaIsConvertedWithZerosBehind) {
  testing::MemoryFileSystem files;
  // Area 1 has the longer extra text on purpose. If its bytes stayed in a buffer used again for
  // area 2, they would show up behind the g where zeros are expected.
  std::string definitions =
      adf_file({{.name = "ONE", .extra = "left over"}, {.name = "TWO", .extra = "gone"}});
  definitions.resize(1779 + 176);  // area 2 stops after the first letter of its extra text
  files.files[definition_path] = definitions;
  HostedRun run(files);
  EXPECT_EQ(run.go().exit_status, 0);
  const std::string& written = files.files[message_base_path];
  ASSERT_EQ(written.size(), 2u * 272);
  EXPECT_EQ(written.substr(272, 4), "\x03TWO");
  // The text field takes 51 bytes: the length byte, then 50 characters. The length stays 4, as
  // stored for "gone", though only the g was read; 49 zeros fill the rest.
  EXPECT_EQ(written.substr(272 + 203, 51), "\x04g" + std::string(49, '\0'));
}

// Each poll takes one entry of keys. With a, b and Escape the first two polls let areas 1 and 2
// through and the third stops the run, so there are 3 polls and 2 records; the c is never read.
TEST(ConversionRun, PollsOnceBeforeEachAreaAndStopsAtEscape) {
  struct Case {
    std::deque<std::string> keys;
    int polls;
    int converted;
  };
  const Case cases[] = {
      {{}, 4, 4},
      {{"a", "b", "\x1b", "c"}, 3, 2},               // Escape during area 2
      {{"\x1b"}, 1, 0},                              // typed ahead of the run
      {{"\x03", std::string("\0;", 2), "z"}, 4, 4},  // other keys are dropped
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.files[definition_path] = adf_file(numbered_areas(4));
    HostedRun run(files);
    run.console.keys = c.keys;
    // Stopping at Escape is a normal end: the status is 0 and the closing "Done!" is still
    // printed.
    EXPECT_EQ(run.go().exit_status, 0);
    EXPECT_EQ(run.console.polls, c.polls);
    EXPECT_EQ(files.files[message_base_path].size(), static_cast<std::size_t>(c.converted) * 272);
    EXPECT_TRUE(run.console.output.ends_with("Done!\r\n\r\n"));
  }
}

TEST(ConversionRun, OutputIsSentAtAPollOnlyOnceAFrameHasPassed) {
  struct Case {
    bool on_console;
    int milliseconds_per_area;
    // The flushes are held to a range, not an exact number. For the slow runs 20 is one flush for
    // each poll, and 1000 is merely a generous upper end.
    int fewest_flushes;
    int most_flushes;
  };
  const Case cases[] = {
      // A fast run writes no piece per area, to a terminal, a file or a pipe;
      // the end shows the last of it.
      {true, 0, 1, 2},
      {false, 0, 1, 2},
      // A slow one is seen to move: every poll finds a frame passed.
      {true, 40, 20, 1000},
      {false, 40, 20, 1000},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.files[definition_path] = adf_file(numbered_areas(20));
    HostedRun run(files);
    run.console.output_console = c.on_console;
    // The time moves on with the polls alone. At 0 the clock stands still, so no frame ever passes
    // during the run.
    run.console.time_per_poll = std::chrono::milliseconds(c.milliseconds_per_area);
    EXPECT_EQ(run.go().exit_status, 0);
    EXPECT_EQ(run.console.polls, 20);
    EXPECT_GE(run.console.flushes, c.fewest_flushes) << c.on_console << c.milliseconds_per_area;
    EXPECT_LE(run.console.flushes, c.most_flushes) << c.on_console << c.milliseconds_per_area;
  }
}

TEST(ConversionRun, AConsoleDrawnThroughCallsIsSentNoBytes) {
  struct Case {
    bool definitions_there;
    int exit_status;
    // Both endings leave the cursor at the start of row 23, so these are rows 21 and 22. A good
    // run ends with "Done!" and an empty line; a failed one ends with the prompt, after which it
    // waits for one key.
    std::u16string last_rows[2];  // above the cursor's row
    int waits;
  };
  const Case cases[] = {
      {true, 0, {u"Done!", u""}, 0},
      {false, 255, {u"", u"Hit any key to return to system"}, 1},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    if (c.definitions_there) files.files[definition_path] = adf_file(numbered_areas(3));
    HostedRun run(files);
    testing::FakeConsoleScreen screen(80, 25, {0, 0, 79, 24});
    // Starts on the bottom row, which the output must leave free: the cursor is expected on row 23
    // at the end, not 24.
    screen.at = {0, 24};
    run.console.output_console = true;
    run.console.input_console = true;
    run.console.screen = &screen;
    EXPECT_EQ(run.go().exit_status, c.exit_status);
    EXPECT_EQ(run.console.output, "");
    EXPECT_EQ(run.console.waits, c.waits);
    EXPECT_EQ(screen.at, (CellPosition{0, 23}));
    EXPECT_EQ(screen.row(21), c.last_rows[0]);
    EXPECT_EQ(screen.row(22), c.last_rows[1]);
    EXPECT_FALSE(screen.control_written);
  }
}

TEST(ConversionRun, NoAreasNeverOpensTheMessageBaseFile) {
  for (const std::string& definitions : {std::string(), adf_file({{.name = "X", .end_mark = 0}})}) {
    testing::MemoryFileSystem files;
    files.files[definition_path] = definitions;
    HostedRun run(files);
    EXPECT_EQ(run.go().exit_status, 0);
    // Asked with count(), because looking the file up with [] would add the very entry that must
    // be missing.
    EXPECT_EQ(files.files.count(message_base_path), 0u);
    EXPECT_EQ(files.creates, 0);
    EXPECT_EQ(files.opens, 2);  // counting, then reading
  }
}

TEST(ConversionRun, MissingDefinitionFileTouchesNothing) {
  testing::MemoryFileSystem files;
  HostedRun run(files);
  EXPECT_EQ(run.go().exit_status, 255);
  EXPECT_NE(run.console.output.find("File not found in module TOLKA"), std::string::npos);
  // No message base file was created either, since the missing definition file ends the run first.
  EXPECT_TRUE(files.files.empty());
}

TEST(ConversionRun, EveryFileIsClosedAtEveryEnd) {
  struct Case {
    const char* what;
    std::deque<std::string> keys;
    int full_at;     // 0: the disk never fills
    bool read_only;  // MBASES.DAT refuses writing
    int exit_status;
    std::size_t written;  // bytes left in MBASES.DAT
  };
  const Case cases[] = {
      {"completed", {}, 0, false, 0, 5 * 272},
      {"stopped by Escape", {"x", "\x1b"}, 0, false, 0, 1 * 272},
      {"disk full at the third record", {}, 3, false, 255, 2 * 272 + 100},
      {"read-only message base file", {}, 0, true, 255, 0},
  };
  for (const Case& c : cases) {
    FillingFileSystem files(c.full_at);
    files.files[definition_path] = adf_file(numbered_areas(5));
    // The file exists before the run, so the read-only case has something that can refuse, and the
    // other cases write into an existing empty file.
    files.files[message_base_path] = "";
    if (c.read_only) files.refuse_writing[message_base_path] = ErrorCode::access_error;
    HostedRun run(files);
    run.console.keys = c.keys;
    EXPECT_EQ(run.go().exit_status, c.exit_status) << c.what;
    // The run object is still alive here, so the files were closed by the program itself and not
    // by the end of the test's own objects.
    EXPECT_EQ(files.open_handles(), 0) << c.what;
    EXPECT_EQ(files.files[message_base_path].size(), c.written) << c.what;
    EXPECT_EQ(files.files[definition_path], adf_file(numbered_areas(5))) << c.what;
  }
}

// The sync follows from records written, not from areas read: five records still make one sync,
// while passthru areas or an Escape before area 1 make none.
TEST(ConversionRun, SyncsTheMessageBaseFileOnceWhenAnyRecordWasWritten) {
  std::vector<AdfArea> passthru_only = numbered_areas(2);
  for (AdfArea& area : passthru_only) area.passthru = true;
  struct Case {
    const char* what;
    std::string definitions;
    std::deque<std::string> keys;
    int syncs;
  };
  const Case cases[] = {
      {"completed", adf_file(numbered_areas(5)), {}, 1},
      {"stopped by Escape after area 1", adf_file(numbered_areas(5)), {"x", "\x1b"}, 1},
      {"stopped by Escape before area 1", adf_file(numbered_areas(5)), {"\x1b"}, 0},
      {"passthru areas only", adf_file(passthru_only), {}, 0},
      {"no areas", "", {}, 0},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.files[definition_path] = c.definitions;
    HostedRun run(files);
    run.console.keys = c.keys;
    EXPECT_EQ(run.go().exit_status, 0) << c.what;
    EXPECT_EQ(files.syncs, c.syncs) << c.what;
    // The guard is needed because front() must not be called on an empty list.
    if (c.syncs > 0) {
      EXPECT_EQ(files.synced.front(), message_base_path) << c.what;
    }
    EXPECT_EQ(files.open_handles(), 0) << c.what;
    EXPECT_TRUE(run.console.output.ends_with("Done!\r\n\r\n")) << c.what;
  }
}

// Standard output that refuses a write (a closed pipe, a full disk) loses
// the screen, not the job: the run goes on to the end, then ends through
// the report, which goes to standard error since nobody reads the output.
TEST(RefusedOutput, TheRunGoesOnAndTheReportGoesToStandardError) {
  // The output of the same five areas with nothing refused. Each case below must have sent exactly
  // the beginning of it, up to the point of refusal.
  const std::string clean_output = [] {
    testing::MemoryFileSystem files;
    files.files[definition_path] = adf_file(numbered_areas(5));
    HostedRun run(files);
    run.go();
    return run.console.output;
  }();
  struct Case {
    const char* what;
    // How many bytes standard output accepts before it refuses. A case with a value above 0 has to
    // run like the clean run up to that point, or its output is no prefix of clean_output.
    long refuse_after;
    std::deque<std::string> keys;
    int full_at;  // the disk fills at this record; 0: never
    std::size_t written;
    std::string report;
  };
  const std::string location = " in module TOLKA    at address 1234:";
  const Case cases[] = {
      {"refused from the start",
       0,
       {},
       0,
       5 * 272,
       "\r\nPath/File access error" + location + "0768\r\n"},
      {"refused during the run",
       400,
       {},
       0,
       5 * 272,
       "\r\nPath/File access error" + location + "0768\r\n"},
      {"Escape still stops the run",
       0,
       {"x", "\x1b"},
       0,
       1 * 272,
       "\r\nPath/File access error" + location + "0768\r\n"},
      {"a later failure is the one told",
       0,
       {},
       3,
       2 * 272 + 100,
       "\r\nDisk full" + location + "05B7\r\n"},
  };
  for (const Case& c : cases) {
    FillingFileSystem files(c.full_at);
    files.files[definition_path] = adf_file(numbered_areas(5));
    HostedRun run(files);
    run.console.refuse_after = c.refuse_after;
    // Decides the text of the report: this error reads "Path/File access error", while the fake
    // left as it is gives the "Disk full" expected in the next test.
    run.console.refusal_error = ErrorCode::access_error;
    run.console.keys = c.keys;
    // The status is 255 even where all five records were written, so a caller learns that the
    // output was lost.
    EXPECT_EQ(run.go().exit_status, 255) << c.what;
    EXPECT_EQ(files.files[message_base_path].size(), c.written) << c.what;
    EXPECT_EQ(run.console.errors, c.report) << c.what;
    EXPECT_EQ(run.console.output, clean_output.substr(0, static_cast<std::size_t>(c.refuse_after)))
        << c.what;
    EXPECT_EQ(files.open_handles(), 0) << c.what;
  }
}

// The refusal is reported from the usage text as well as from a run. With one argument the program
// already has an error of its own to report, and that one is told instead of the refusal.
TEST(RefusedOutput, EndsEveryWayTheProgramCanEnd) {
  struct Case {
    const char* what;
    std::string tail;
    bool on_console;
    std::string report;
  };
  const Case cases[] = {
      {"usage text", "", false, "Disk full in module TOLKA    at address 1234:0768"},
      {"a run on the console", "adf rg", true, "Disk full in module TOLKA    at address 1234:0768"},
      {"one argument", "adf", false,
       "Illegal function call in module TOLKA    at address 1234:0158"},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.files[definition_path] = adf_file(numbered_areas(2));
    testing::FakeConsole console;
    // Small enough that the output breaks off early in the first lines.
    console.refuse_after = 10;
    console.output_console = c.on_console;
    console.input_console = c.on_console;
    // The tail differs from case to case, so FixedProcess does not serve here; the segment is the
    // same, which keeps "1234:" in the reports.
    testing::FakeProcess process(c.tail, 0x1234);
    Host host{files, console, process, console, console, console.window()};
    EXPECT_EQ(run_program(host), 255) << c.what;
    EXPECT_EQ(console.errors, "\r\n" + c.report + "\r\n") << c.what;
    // Nobody sees a prompt on an output that refuses.
    EXPECT_EQ(console.waits, 0) << c.what;
  }
}

}  // namespace
}  // namespace tolka

namespace tolka {
namespace {

// A memory file system that runs out of memory at the n-th write.
class ExhaustedFileSystem final : public testing::MemoryFileSystem {
 public:
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override {
    // Thrown at the third write, before the base class is called, so nothing of record 3 is stored
    // and the file ends at 2 * 272 bytes. It is a standard exception, not a Failure, and still has
    // to end in the usual report.
    if (writes == 2) throw std::bad_alloc();
    return MemoryFileSystem::write_at(file, offset, buffer);
  }
};

TEST(ConversionRun, MemoryExhaustionEndsThroughTheOneReport) {
  ExhaustedFileSystem files;
  files.files[definition_path] = adf_file(numbered_areas(5));
  HostedRun run(files);
  EXPECT_EQ(run.go().exit_status, 255);
  EXPECT_TRUE(run.console.output.ends_with(
      "\r\nOut of memory in module TOLKA    at address 1234:0FFF\r\n"));
  // The exception passes through the run while both files are in use, and they must be closed on
  // that way out too.
  EXPECT_EQ(files.open_handles(), 0);
  EXPECT_EQ(files.files[message_base_path].size(), 2u * 272);
}

}  // namespace
}  // namespace tolka
