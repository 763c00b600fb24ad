// The inspection tool's run: its command line, how it finds and reads the
// file (through the same file seam and host names as the converter), and its
// error reports.
#include "show/show_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/posix/posix_file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

namespace tolka::show {
namespace {

using testing::MemoryFileSystem;
using testing::TempDir;
using testing::write_file;

const std::string sample_adf = fixtures::adf_file({{"FIDONEWS", 'A', false, "C:\\F\\", "News"}});

bool is_hex4(std::string_view text) {
  return text.size() == 4 && text.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// The report every failure ends with, at one of the steps given, after
// whatever explanation comes first.
void expect_report(const ShowRun& run, const std::string& message,
                   std::initializer_list<std::string_view> steps) {
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.output, "");
  const std::string head = "\r\n" + message + " in module TOLKA    at address ";
  const std::size_t at = run.errors.rfind(head);
  ASSERT_NE(at, std::string::npos) << run.errors;
  const std::string_view location = std::string_view(run.errors).substr(at + head.size());
  ASSERT_EQ(location.size(), 11u) << run.errors;
  EXPECT_TRUE(is_hex4(location.substr(0, 4)) && location[4] == ':') << run.errors;
  EXPECT_NE(std::find(steps.begin(), steps.end(), location.substr(5, 4)), steps.end())
      << run.errors;
  EXPECT_EQ(location.substr(9), "\r\n");
}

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
  EXPECT_TRUE(locale_takes_utf8("en_US.UTF-8"));
  EXPECT_TRUE(locale_takes_utf8("C.utf8"));
  EXPECT_FALSE(locale_takes_utf8("C"));
  EXPECT_FALSE(locale_takes_utf8("de_DE.ISO-8859-1"));
}

TEST(ShowProgram, FindsDosStylePathsOnThisHost) {
  TempDir root;
  std::filesystem::create_directories(root / "bbs" / "data");
  write_file(root / "bbs" / "data" / "dbridge.adf", sample_adf);
  PosixFileSystem files;
  const std::string dos_path = root.path().string() + "\\BBS\\Data\\DBRIDGE.ADF";
  const ShowRun run = run_show({dos_path}, {files, false, 0});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_NE(run.output.find("1  FIDONEWS"), std::string::npos) << run.output;
}

TEST(ShowProgram, AFileThatCannotBeReadEndsWithTheReport) {
  TempDir root;
  std::filesystem::create_directories(root / "folder");
  PosixFileSystem files;
  const std::string base = root.path().string();
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {base + "/MISSING.ADF", "File not found"},
      {base + "/NO/SUCH/DBRIDGE.ADF", "Path not found"},
      {"C:\\DBRIDGE\\DBRIDGE.ADF", "Device unavailable"},
      {base + "/folder", "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    expect_report(run_show({"--adf", c.path}, {files, false, 0xBEEF}), c.message, {"0A12", "0A5C"});
  }
}

}  // namespace
}  // namespace tolka::show
