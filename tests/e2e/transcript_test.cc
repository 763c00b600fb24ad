// The real program, run the way a sysop runs it, with standard output to a
// file: what it prints, byte for byte, and what it leaves in MBASES.DAT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "files/message_base_record.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "tolka_version.h"
#include "tools/adf_builder.h"

namespace tolka {
namespace {

using fixtures::AdfArea;
using testing::read_file;
using testing::run_tolka;
using testing::TempDir;
using testing::write_file;

// Every output expected below starts with this text except that of --version and -V. It ends with
// an empty line, so the usage text follows it directly, while an error report adds a line break of
// its own.
const std::string banner =
    "\r\nTOLKA v3.02\r\n"
    "Copyright (C) the TOLKA authors. Free to use, copy and change.\r\n"
    "\r\n"
    "Using BC7 overlays. Optimized for 286/287 chipsets.\r\n"
    "\r\n";

const std::string usage =
    "Syntax: TOLKA [adf] [rg]\r\n"
    "\r\n"
    "[adf] is the path to read DBRIDGE.ADF, ie. C:\\DBRIDGE\r\n"
    "\r\n"
    "[rg] is the path to write MBASES.DAT, ie. C:\\RENEGADE\\DATA\r\n"
    "\r\n"
    "Warning: Use this program with EXTREME CAUTION! It will completely\r\n"
    "overwrite your message base areas in Renegade with new ones. The D'Bridge\r\n"
    "echomail database will be exactly copied to your Renegade setup. Please\r\n"
    "consult the TOLKA manual for more information.\r\n"
    "\r\n";

// A row of 80 spaces, printed with a line break before each area line, passthru ones included, and
// before "Done!".
const std::string blanks(80, ' ');

// Checks that output is text + an error report for message, and that the
// location has the SSSS:OOOO form.
void expect_report(const std::string& output, const std::string& before,
                   const std::string& message) {
  // A fatal check leaves only this helper, so the calling test goes on. It has to come before the
  // substr below, which throws when the output is shorter than the expected prefix.
  ASSERT_EQ(output.substr(0, before.size()), before);
  // The message goes into the pattern as it is, so it must hold no regex operators; the ones
  // passed here are only letters and spaces. Since regex_match must consume the whole rest, output
  // after the report fails too. The address is checked for its form only.
  const std::regex report("\r\n" + message +
                          " in module TOLKA    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  EXPECT_TRUE(std::regex_match(output.substr(before.size()), report))
      << output.substr(before.size());
}

// The root must be declared before the two paths, because members are initialized in declaration
// order and both paths are built from it. The folders start out empty: a test that never calls
// definitions() runs without a DBRIDGE.ADF.
struct Folders {
  TempDir root;
  std::filesystem::path adf = root / "adf";
  std::filesystem::path rg = root / "rg";
  Folders() {
    std::filesystem::create_directory(adf);
    std::filesystem::create_directory(rg);
  }
  void definitions(const std::vector<AdfArea>& areas) const {
    write_file(adf / "DBRIDGE.ADF", fixtures::adf_file(areas));
  }
  std::string message_bases() const { return read_file(rg / "MBASES.DAT"); }
  testing::ProgramRun run(const std::string& input = "") const {
    return run_tolka({adf.string(), rg.string()}, input);
  }
};

// Whether TOLKA_EMULATOR runs the program (wine for tolka.exe): the
// arguments then reach it through the emulator's own command line.
bool runs_under_emulator() {
  // A variable that is set but empty counts as no emulator.
  const char* emulator = std::getenv("TOLKA_EMULATOR");
  return emulator != nullptr && *emulator != 0;
}

TEST(Transcript, WithoutArgumentsShowsTheUsage) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"   "}}) {
    // Only the second round can be skipped; by then the run without arguments has already been
    // checked.
    if (!arguments.empty() && runs_under_emulator()) {
      // wine quotes an argument of blanks in the command line it hands the
      // program; the Windows command-tail tests cover a tail of blanks.
      GTEST_SKIP() << "an argument of blanks cannot reach a Windows command tail unquoted";
    }
    const auto run = run_tolka(arguments);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, banner + usage);
    EXPECT_EQ(run.errors, "");
  }
}

// Both end at once with exit status 0, like the usage text without arguments.
TEST(Transcript, HelpAndVersionEndAtOnceWithStatusZero) {
  struct Case {
    std::string_view argument;
    std::string output;
  };
  // The version lines are expected without the banner, the help ones with it.
  const Case cases[] = {
      {"--help", banner + usage},
      {"-h", banner + usage},
      {"/?", banner + usage},
      {"-?", banner + usage},
      {"--version", "tolka " TOLKA_VERSION "\r\n"},
      {"-V", "tolka " TOLKA_VERSION "\r\n"},
  };
  for (const Case& c : cases) {
    const auto run = run_tolka({std::string(c.argument)});
    EXPECT_EQ(run.exit_status, 0) << c.argument;
    EXPECT_EQ(run.output, c.output) << c.argument;
    EXPECT_EQ(run.errors, "") << c.argument;
  }
}

TEST(Transcript, OneArgumentIsAnIllegalFunctionCall) {
  // "--helpme" begins like "--help" and "-x" looks like an option, yet both must count as an
  // ordinary single argument: only the exact spellings above are recognized.
  for (const std::string argument : {"C:\\DBRIDGE", "--helpme", "-x"}) {
    const auto run = run_tolka({argument});
    EXPECT_EQ(run.exit_status, 255) << argument;
    expect_report(run.output, banner, "Illegal function call");
    // The offset half of the address tells the failing step, here 0158 for the command line;
    // expect_report accepts any four hex digits.
    EXPECT_NE(run.output.find(":0158\r\n"), std::string::npos) << argument;
    EXPECT_EQ(run.errors, "") << argument;
  }
}

TEST(Transcript, ConvertsAreasAndReportsPassthruOnes) {
  Folders folders;
  folders.definitions({{.name = "FIDONEWS", .group_letter = 'A', .path = "C:\\MAIL\\FIDONEWS\\"},
                       {.name = "BADMAIL", .passthru = true, .path = "C:\\MAIL\\BAD\\"},
                       {.name = "LOCAL.ECHO", .path = "C:\\MAIL\\LOCAL\\"}});
  const auto run = folders.run();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, banner + blanks + "\r\nArea 1 of 3, FIDONEWS\r\n" + blanks +
                            "\r\nIgnoring passthru area 2, BADMAIL\r\n\r\n" + blanks +
                            "\r\nArea 3 of 3, LOCAL.ECHO\r\n" + blanks + "\r\nDone!\r\n\r\n");

  const std::string written = folders.message_bases();
  // The passthru area takes no record, so three areas give two records, 544 bytes.
  ASSERT_EQ(written.size(), 2 * message_base::record_size);
  EXPECT_EQ(written[259], 1);  // area_number of record 1
  // The second record starts at byte 272, so its area number is at 531. It is 3, the area's place
  // among the definitions, not 2, its place in this file.
  EXPECT_EQ(written[272 + 259], 3);
  // The name is stored behind a length byte: 0x0A for ten characters, eleven bytes together.
  EXPECT_EQ(written.substr(272, 11), std::string("\x0a"
                                                 "LOCAL.ECHO"));
}

TEST(Transcript, ExistingLongerMessageBaseFileKeepsItsTail) {
  Folders folders;
  folders.definitions({{.name = "ONE"}, {.name = "TWO"}});
  // Ten old records are 2720 bytes. The two areas replace the first 544, and the remaining 2176
  // must still be 0x5A afterwards.
  const std::string old(10 * message_base::record_size, '\x5a');
  write_file(folders.rg / "MBASES.DAT", old);
  EXPECT_EQ(folders.run().exit_status, 0);
  const std::string written = folders.message_bases();
  ASSERT_EQ(written.size(), old.size());
  EXPECT_EQ(written.substr(0, 4), "\x03ONE");
  EXPECT_EQ(written.substr(2 * message_base::record_size),
            old.substr(2 * message_base::record_size));
}

// The first bytes of a file, however large it is.
std::string head_of(const std::filesystem::path& file, std::size_t size) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(size, '\0');
  // A file shorter than size makes the read fail, but gcount still tells how many bytes arrived,
  // and the string is cut to that.
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

TEST(Transcript, FilesPastTwoAndFourGibibytesWorkAsSmallOnes) {
  // Sparse files: the areas at the front, then a hole up to the size, which
  // takes no disk space and reads as zero bytes (whose end mark ends the
  // list). A 32-bit build without 64-bit file offsets cannot open them.
  const std::vector<AdfArea> areas = {
      {.name = "ONE"}, {.name = "SKIP", .passthru = true}, {.name = "THREE"}};
  // The same areas in small files give the output and records that every large case must
  // reproduce.
  Folders plain;
  plain.definitions(areas);
  const auto plain_run = plain.run();
  ASSERT_EQ(plain_run.exit_status, 0) << plain_run.output;
  const std::string records = plain.message_bases();
  ASSERT_EQ(records.size(), 2 * message_base::record_size);

  struct Case {
    const char* what;
    std::uintmax_t definition_size;    // 0: as the areas need
    std::uintmax_t message_base_size;  // 0: no MBASES.DAT before the run
  };
  // The wide type matters: 4 * gib is 2^32, which 32-bit arithmetic would wrap to 0.
  constexpr std::uintmax_t gib = std::uintmax_t{1} << 30;
  // The sizes lie just beyond the limits of 32-bit offsets: 2 GiB + 1 is 2147483649, past the
  // signed maximum of 2147483647, and 4 GiB + 1779 is one definition record past the unsigned
  // range.
  const Case cases[] = {
      {"DBRIDGE.ADF past 2 GiB", 2 * gib + 1, 0},
      {"DBRIDGE.ADF past 4 GiB", 4 * gib + 1779, 0},
      {"MBASES.DAT past 2 GiB", 0, 2 * gib + 272},
      {"MBASES.DAT past 4 GiB", 0, 5 * gib},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders folders;
    folders.definitions(areas);
    if (c.definition_size != 0)
      std::filesystem::resize_file(folders.adf / "DBRIDGE.ADF", c.definition_size);
    const auto message_bases = folders.rg / "MBASES.DAT";
    if (c.message_base_size != 0) {
      // resize_file works only on a file that exists, so an empty one is made first.
      write_file(message_bases, "");
      std::filesystem::resize_file(message_bases, c.message_base_size);
    }
    const auto run = folders.run();
    EXPECT_EQ(run.exit_status, 0) << run.output;
    // Equal output also means that the total stays "of 3": the zero bytes after the areas are not
    // counted as further ones.
    EXPECT_EQ(run.output, plain_run.output);
    // Only the first 544 bytes are compared, which avoids loading gigabytes into memory.
    EXPECT_EQ(head_of(message_bases, records.size()), records);
    // A large file keeps its size, while one the run creates is exactly as long as its records.
    EXPECT_EQ(std::filesystem::file_size(message_bases),
              std::max<std::uintmax_t>(c.message_base_size, records.size()));
  }
}

// The input literal is split after \x1b because c and d are hex digits, which the escape would
// otherwise take in. Stopping is a normal end: status 0, "Done!", and the two records already
// written stay.
TEST(Transcript, EscapeInStandardInputStopsTheRun) {
  Folders folders;
  folders.definitions(fixtures::numbered_areas(4));
  // One key per poll: "a" before area 1, "b" before area 2, Escape before area 3.
  const auto run = folders.run(
      "ab\x1b"
      "cd");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, banner + blanks + "\r\nArea 1 of 4, AREA.1\r\n" + blanks +
                            "\r\nArea 2 of 4, AREA.2\r\n" + blanks + "\r\nDone!\r\n\r\n");
  EXPECT_EQ(folders.message_bases().size(), 2 * message_base::record_size);
}

TEST(Transcript, EmptyStandardInputStillConvertsEverything) {
  Folders folders;
  folders.definitions(fixtures::numbered_areas(3));
  // The end of the input must not be taken for a key that stops the run.
  const auto run = folders.run("");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.output.find("Area 3 of 3, AREA.3"), std::string::npos);
  EXPECT_EQ(folders.message_bases().size(), 3 * message_base::record_size);
}

TEST(Transcript, AllPassthruLeavesAnEmptyMessageBaseFile) {
  Folders folders;
  folders.definitions({{.name = "A", .passthru = true}, {.name = "B", .passthru = true}});
  EXPECT_EQ(folders.run().exit_status, 0);
  // The file is created although no record goes into it, unlike in the next test, where there are
  // no areas at all and no file appears.
  ASSERT_TRUE(std::filesystem::exists(folders.rg / "MBASES.DAT"));
  EXPECT_EQ(std::filesystem::file_size(folders.rg / "MBASES.DAT"), 0u);
}

TEST(Transcript, NoAreasLeavesTheMessageBaseFileAlone) {
  Folders folders;
  // Two ways to have no areas: a definition file of zero bytes, and one whose first record already
  // carries the end mark 0. Both rounds share the folders, so a file left by the first would also
  // fail the second.
  for (const std::string& definitions :
       {std::string(), fixtures::adf_file({{.name = "X", .end_mark = 0}})}) {
    write_file(folders.adf / "DBRIDGE.ADF", definitions);
    const auto run = folders.run();
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, banner + blanks + "\r\nDone!\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(folders.rg / "MBASES.DAT"));
  }
}

TEST(Transcript, MissingDefinitionFileIsReportedAndNothingIsCreated) {
  Folders folders;
  // definitions() is not called, so the folder exists but holds no DBRIDGE.ADF.
  const auto run = folders.run();
  EXPECT_EQ(run.exit_status, 255);
  expect_report(run.output, banner, "File not found");
  EXPECT_FALSE(std::filesystem::exists(folders.adf / "DBRIDGE.ADF"));
  EXPECT_FALSE(std::filesystem::exists(folders.rg / "MBASES.DAT"));
}

TEST(Transcript, MissingMessageBaseFolderIsPathNotFound) {
  Folders folders;
  folders.definitions({{.name = "A"}});
  // The definitions are valid, so only the output folder can fail. A missing folder is reported
  // differently from a missing file.
  const auto run = run_tolka({folders.adf.string(), (folders.root / "nowhere").string()});
  EXPECT_EQ(run.exit_status, 255);
  expect_report(run.output, banner, "Path not found");
}

}  // namespace
}  // namespace tolka
