// The inspection tool's run: its command line, how it finds and reads the
// file (through the same file seam and host names as the converter), and its
// error reports.
#include "show/show_program.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "show/expect_report.h"
#include "support/memory_file_system.h"
#include "tools/adf_builder.h"

namespace tolka::show {
namespace {

using testing::MemoryFileSystem;

const std::string sample_adf = fixtures::adf_file({{"FIDONEWS", 'A', false, "C:\\F\\", "News"}});

TEST(ShowProgram, UsageVersionAndCommandLineErrors) {
  MemoryFileSystem files;
  const ShowContext context{files, false, 0x1234};
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--help"}}) {
    const ShowRun run = run_show(arguments, context);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, show_usage);
    EXPECT_EQ(run.errors, "");
  }
  EXPECT_EQ(run_show({"--version"}, context).output, "tolka-show " TOLKA_VERSION "\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"A.ADF", "B.DAT"}, std::vector<std::string>{"--raw", "A.ADF"}}) {
    const ShowRun run = run_show(arguments, context);
    expect_report(run, "Illegal function call", {"0158"});
    EXPECT_EQ(run.errors.substr(0, std::string(show_usage).size()), show_usage);
  }
  EXPECT_EQ(files.opens, 0);
}

TEST(ShowProgram, TellsTheKindByNameSizeOrOption) {
  MemoryFileSystem files;
  files.files["AREAS.BAK"] = sample_adf;
  files.files["EMPTY"] = "";
  files.files["MBASES.DAT"] = sample_adf;  // named as the other kind: the name wins
  const ShowContext context{files, false, 0};
  struct Case {
    std::vector<std::string> arguments;
    std::string first_line;
  };
  const Case cases[] = {
      {{"AREAS.BAK"}, "AREAS.BAK: area definition file, 1779 bytes\n"},
      {{"--mbases", "AREAS.BAK"}, "AREAS.BAK: message base area file, 1779 bytes\n"},
      {{"MBASES.DAT"}, "MBASES.DAT: message base area file, 1779 bytes\n"},
      {{"--adf", "--", "EMPTY"}, "EMPTY: area definition file, 0 bytes\n"},
  };
  for (const Case& c : cases) {
    const ShowRun run = run_show(c.arguments, context);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, c.first_line.size()), c.first_line);
  }
  const ShowRun unknown = run_show({"EMPTY"}, context);
  expect_report(unknown, "Illegal function call", {"0158"});
  EXPECT_NE(unknown.errors.find("--adf or --mbases"), std::string::npos);
  EXPECT_EQ(files.open_handles(), 0);
}

TEST(ShowProgram, CharacterSetFollowsTheLocaleUnlessAnOptionSaysOtherwise) {
  MemoryFileSystem files;
  files.files["DBRIDGE.ADF"] = fixtures::adf_file({{"\x01SMILE", 'A', false, "C:\\F\\", ""}});
  const std::string utf8_name = "\xE2\x98\xBASMILE", ascii_name = "?SMILE";
  struct Case {
    bool locale_utf8;
    std::vector<std::string> arguments;
    std::string expected;
  };
  const Case cases[] = {
      {true, {"DBRIDGE.ADF"}, utf8_name},
      {false, {"DBRIDGE.ADF"}, ascii_name},
      {true, {"--ascii", "DBRIDGE.ADF"}, ascii_name},
      {false, {"--utf8", "DBRIDGE.ADF"}, utf8_name},
  };
  for (const Case& c : cases) {
    const ShowRun run = run_show(c.arguments, {files, c.locale_utf8, 0});
    EXPECT_NE(run.output.find("1  " + c.expected), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace tolka::show
