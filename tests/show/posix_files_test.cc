// The inspection tool on this host's own file system: DOS-style paths are
// found the way the converter finds them, and files that cannot be read end
// with the report.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_file_system.h"
#include "show/expect_report.h"
#include "show/show_program.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

namespace tolka::show {
namespace {

using testing::TempDir;
using testing::write_file;

TEST(ShowProgram, FindsDosStylePathsOnThisHost) {
  TempDir root;
  std::filesystem::create_directories(root / "bbs" / "data");
  write_file(root / "bbs" / "data" / "dbridge.adf",
             fixtures::adf_file({{"FIDONEWS", 'A', false, "C:\\F\\", "News"}}));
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
