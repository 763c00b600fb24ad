// The inspection tool's whole run over an in-memory file system: its
// command line and exit statuses, how it tells the kind of a file, its
// character sets, and what it says when a file or standard output fails.
#include "show/show_program.h"

#include <gtest/gtest.h>

#include "show/show_command_line.h"
#include "show/show_fixtures.h"
#include "support/faulty_file_system.h"
#include "tolka_version.h"

namespace tolka::show {
namespace {

using testing::MemoryFileSystem;

// Holds one area and comes to 1779 bytes, the size that the first lines in the kind test expect.
const std::string sample_adf = fixtures::adf_file({{"FIDONEWS", 'A', false, "C:\\F\\", "News"}});

TEST(ShowProgram, CommandLineAndExitStatuses) {
  MemoryFileSystem files;
  files.files["MBASES.DAT"] = converted({{"FIDONEWS", 'A', false, "C:\\F\\", "News"}});
  const std::string usage = show_usage;
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string output_start;  // what standard output starts with
    std::string errors;
  };
  const Case cases[] = {
      {{}, 2, "", "tolka-show: missing operand FILE\n" + usage},
      {{"--help"}, 0, usage, ""},
      {{"-?"}, 0, usage, ""},
      // Help and the version answer whatever else the line holds.
      {{"-h", "--bogus"}, 0, usage, ""},
      {{"--bogus", "--help", "A", "B", "C"}, 0, usage, ""},
      {{"--bogus", "--version"}, 0, "tolka-show " TOLKA_VERSION "\n", ""},
      {{"--preview", "--version", "--adf"}, 0, "tolka-show " TOLKA_VERSION "\n", ""},
      {{"MBASES.DAT", "-h"}, 0, usage, ""},
      {{"--version"}, 0, "tolka-show " TOLKA_VERSION "\n", ""},
      {{"-V", "MBASES.DAT"}, 0, "tolka-show " TOLKA_VERSION "\n", ""},
      {{"--bogus", "MBASES.DAT"}, 2, "", "tolka-show: unknown option '--bogus' (try --help)\n"},
      {{"-x\x1B"}, 2, "", "tolka-show: unknown option '-x?' (try --help)\n"},
      {{"A.ADF", "B.DAT"}, 2, "", "tolka-show: extra operand 'B.DAT' (try --help)\n"},
      {{"--preview"}, 2, "", "tolka-show: missing operand ADF-FOLDER\n" + usage},
      {{"--preview", "ADF"}, 2, "", "tolka-show: missing operand RG-FOLDER\n"},
      {{"--preview", "A", "B", "C"}, 2, "", "tolka-show: extra operand 'C' (try --help)\n"},
      {{"--preview", "--mbases", "A", "B"},
       2,
       "",
       "tolka-show: --adf and --mbases do not go with --preview (try --help)\n"},
      {{"--compare"}, 2, "", "tolka-show: missing operand OLD\n" + usage},
      {{"--compare", "MBASES.DAT"}, 2, "", "tolka-show: missing operand NEW\n"},
      {{"--compare", "A", "B", "C"}, 2, "", "tolka-show: extra operand 'C' (try --help)\n"},
      {{"--compare", "--adf", "A", "B"},
       2,
       "",
       "tolka-show: --adf and --mbases do not go with --compare (try --help)\n"},
      {{"--compare", "--preview", "A", "B"},
       2,
       "",
       "tolka-show: --preview and --compare do not go together (try --help)\n"},
      {{"-l", "--long", "MBASES.DAT"},
       0,
       "MBASES.DAT: message base area file, 272 bytes\n1 record.\n",
       ""},
      {{"--", "-h"}, 2, "", "tolka-show: -h: File not found\n"},
      {{"MISSING.DAT"}, 2, "", "tolka-show: MISSING.DAT: File not found\n"},
      {{"MBASES.DAT"}, 0, "MBASES.DAT: message base area file, 272 bytes\n1 record.\n", ""},
      {{"--json", "MBASES.DAT"}, 0, "{\"record\":1,\"area_name\":\"FIDONEWS\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    const ShowRun run = run_show_on(files, c.arguments);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.output.substr(0, c.output_start.size()), c.output_start);
    if (c.output_start.empty()) {
      EXPECT_EQ(run.output, "");
    }
    EXPECT_EQ(run.errors, c.errors);
  }
  EXPECT_EQ(files.open_handles(), 0);
}

// A preview takes its two folders as the command line spells them, as a
// run takes its command tail: a quoted folder holds the quote, and the
// folders split at the first blank of the two words joined.
TEST(ShowProgram, APreviewReadsItsFoldersAsTyped) {
  MemoryFileSystem files;
  files.files["MY\\DBRIDGE.ADF"] = fixtures::adf_file({{"FIDONEWS", 'A', false, "C:\\F\\", ""}});
  testing::FakeConsole console;
  const std::vector<std::string> words = {"--preview", "MY MAIL", "RG"};
  const ShowEnd quoted =
      run_show(words, {files, console, false}, {"--preview", "\"MY MAIL\"", "RG"});
  EXPECT_EQ(quoted.exit_status, 2);
  EXPECT_EQ(quoted.errors.find("tolka-show: \"MY\\DBRIDGE.ADF: "), 0u) << quoted.errors;
  // As the words themselves: "MY" and "MAIL RG", as a run of the same text.
  console.output.clear();
  const ShowEnd plain = run_show(words, {files, console, false});
  console.flush();
  EXPECT_EQ(plain.exit_status, 1) << plain.errors;
  EXPECT_EQ(console.output.find("A run reads MY\\DBRIDGE.ADF\nand writes MAIL RG\\MBASES.DAT.\n"),
            0u)
      << console.output;
}

// An option decides before the name, and the name before the size. AREAS.BAK has a name that says
// nothing, so its size settles it, until --mbases overrules that.
TEST(ShowProgram, TellsTheKindByNameSizeOrOption) {
  MemoryFileSystem files;
  files.files["AREAS.BAK"] = sample_adf;
  files.files["EMPTY"] = "";
  files.files["MBASES.DAT"] = sample_adf;  // named as the other kind: the name wins
  struct Case {
    std::vector<std::string> arguments;
    std::string first_line;
  };
  const Case cases[] = {
      {{"AREAS.BAK"}, "AREAS.BAK: area definition file, 1779 bytes\n"},
      {{"--mbases", "AREAS.BAK"}, "AREAS.BAK: message base area file, 1779 bytes\n"},
      {{"MBASES.DAT"}, "MBASES.DAT: message base area file, 1779 bytes\n"},
      {{"--adf", "--", "EMPTY"}, "EMPTY: area definition file, 0 bytes\n"},
      {{"--mbases", "--adf", "EMPTY"}, "EMPTY: area definition file, 0 bytes\n"},  // the last wins
  };
  for (const Case& c : cases) {
    const ShowRun run = run_show_on(files, c.arguments);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, c.first_line.size()), c.first_line);
  }
  // With no bytes and a name that says nothing, there is nothing to go by. The run must then stop
  // with status 2 and name the two options, not pick a kind.
  const ShowRun unknown = run_show_on(files, {"EMPTY"});
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_EQ(unknown.output, "");
  EXPECT_EQ(unknown.errors,
            "tolka-show: EMPTY: neither its name nor its size tells whether it is DBRIDGE.ADF or "
            "MBASES.DAT (give --adf or --mbases)\n");
  EXPECT_EQ(files.open_handles(), 0);
  // The files were put into the map directly, so these counters show only what the runs did: the
  // tool reads and must not write or create.
  EXPECT_EQ(files.writes + files.creates, 0);
}

TEST(ShowProgram, CharacterSetFollowsTheLocaleUnlessAnOptionSaysOtherwise) {
  MemoryFileSystem files;
  files.files["DBRIDGE.ADF"] = fixtures::adf_file({{"\x01SMILE", 'A', false, "C:\\F\\", ""}});
  // The bytes E2 98 BA are U+263A, the face that DOS code page 437 shows for byte 0x01. ASCII has
  // no such character, so a question mark takes its place.
  const std::string utf8_name = "\xE2\x98\xBASMILE", ascii_name = "?SMILE";
  struct Case {
    bool locale_utf8;
    std::vector<std::string> arguments;
    std::string expected;
  };
  const Case cases[] = {
      {true, {"DBRIDGE.ADF"}, "1  " + utf8_name},
      {false, {"DBRIDGE.ADF"}, "1  " + ascii_name},
      {true, {"--ascii", "DBRIDGE.ADF"}, "1  " + ascii_name},
      {false, {"--utf8", "DBRIDGE.ADF"}, "1  " + utf8_name},
      // JSON is UTF-8 whatever the locale, with the control byte escaped.
      {false, {"--json", "--ascii", "DBRIDGE.ADF"}, "\"area_name\":\"\\u0001SMILE\""},
  };
  for (const Case& c : cases) {
    const ShowRun run = run_show_on(files, c.arguments, c.locale_utf8);
    // Looked for anywhere in the output, because other lines come before the area's row. The
    // leading "1  " ties the name to the row's number and the gap between the columns.
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
  }
}

TEST(ShowProgram, AFailingFileOrOutputEndsWithOneLineAndStatus2) {
  MemoryFileSystem files;
  // The file must be too long for one piece of reading ahead, or the second read that is to fail
  // would not take place.
  files.files["MBASES.DAT"] = converted(fixtures::numbered_areas(1000));
  {
    // The file is read ahead in pieces; the second piece cannot be read.
    // What was read before it has been written, the end of the listing not.
    testing::FaultyFileSystem faulty(files,
                                     {testing::FileCall::read, 2, ErrorCode::device_io_error});
    // With nth at 2 the first read passes and each later one fails, so trying again would not help
    // the run.
    const ShowRun run = run_show_on(faulty, {"MBASES.DAT"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.errors, "tolka-show: MBASES.DAT: Device I/O error\n");
    EXPECT_NE(run.output.find("\n  1  AREA.1 "), std::string::npos) << run.output;
    // The listing's last row. A record's number can be lower than its area's, as converted()
    // leaves out the areas that prepare_output_record turns down.
    EXPECT_EQ(run.output.find("\n857  AREA.1000 "), std::string::npos) << run.output;
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"MBASES.DAT"}, std::vector<std::string>{"--json", "MBASES.DAT"},
        std::vector<std::string>{"--help"}}) {
    // The console refuses from the start and drops every byte, so the run learns of it only by
    // asking for the refusal. Listing, JSON and help must all do so.
    const ShowRun run = run_show_on(files, arguments, false, ErrorCode::disk_full);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.errors, "tolka-show: standard output: Disk full\n");
  }
  // The faulty file system passes each close on to this one, so its run is counted here too.
  EXPECT_EQ(files.open_handles(), 0);
}

}  // namespace
}  // namespace tolka::show
