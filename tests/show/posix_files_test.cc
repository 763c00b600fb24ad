// The inspection tool on this host's own file system: DOS-style paths are
// found the way the converter finds them, and files that cannot be read end
// with one line naming the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_file_system.h"
#include "show/show_fixtures.h"
#include "support/temp_dir.h"

namespace tolka::show {
namespace {

using testing::TempDir;
using testing::write_file;

// Writes files into a scratch folder and runs the tool on them through PosixFileSystem, so that
// names are looked up on a real disk. One test expects the file to be found, the other expects
// exit status 2, nothing on standard output and one error line.
TEST(ShowProgram, FindsDosStylePathsOnThisHost) {
  TempDir root;
  std::filesystem::create_directories(root / "bbs" / "data");
  write_file(root / "bbs" / "data" / "dbridge.adf",
             fixtures::adf_file({{"FIDONEWS", 'A', false, "C:\\F\\", "News"}}));
  PosixFileSystem files;
  // The folders and the file were made in lower case, so BBS, Data and DBRIDGE.ADF must each match
  // without regard to case, and the backslashes must count as separators.
  const std::string dos_path = root.path().string() + "\\BBS\\Data\\DBRIDGE.ADF";
  const ShowRun run = run_show_on(files, {dos_path});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_NE(run.output.find("1  FIDONEWS"), std::string::npos) << run.output;
}

TEST(ShowProgram, AFileThatCannotBeReadIsNamedWithItsMessage) {
  TempDir root;
  std::filesystem::create_directories(root / "folder");
  PosixFileSystem files;
  const std::string base = root.path().string();
  struct Case {
    std::string path;
    std::string message;
  };
  // MISSING.ADF lacks just the file, while NO/SUCH lacks a folder on the way, which gives the
  // other message. For "/" the file names follow the one slash directly, without a second.
  const Case cases[] = {
      {base + "/MISSING.ADF", "File not found"},
      {base + "/NO/SUCH/DBRIDGE.ADF", "Path not found"},
      {"C:\\DBRIDGE\\DBRIDGE.ADF", "Device unavailable"},
      {base + "/folder",
       "a folder; tolka reads " + base + "/folder/DBRIDGE.ADF and writes " + base +
           "/folder/MBASES.DAT in one (give one of them as FILE, or --preview ADF-FOLDER "
           "RG-FOLDER)"},
      {"/",
       "a folder; tolka reads /DBRIDGE.ADF and writes /MBASES.DAT in one (give one of them "
       "as FILE, or --preview ADF-FOLDER RG-FOLDER)"},
  };
  for (const Case& c : cases) {
    const ShowRun run = run_show_on(files, {"--adf", c.path});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "tolka-show: " + c.path + ": " + c.message + "\n");
  }
}

}  // namespace
}  // namespace tolka::show
