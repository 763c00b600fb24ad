// DOS path texts looked up on a real POSIX folder tree: separators, ".", "..",
// the root, and names found without regard to ASCII case.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "errors/error_code.h"
#include "files/record_file.h"
#include "platform/posix/posix_file_system.h"
#include "support/temp_dir.h"

namespace tolka {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A tree under a temporary folder that is the working directory meanwhile:
//   bbs/data/mbases.dat
//   exact/ECHO.DAT exact/Echo.dat exact/echo.dat
//   blind/echo.dat blind/Echo.dat blind/ECHO.dat
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "bbs" / "data");
    write_file(root_ / "bbs" / "data" / "mbases.dat", "lower");
    fs::create_directory(root_ / "exact");
    for (const char* name : {"echo.dat", "Echo.dat", "ECHO.DAT"})
      write_file(root_ / "exact" / name, name);
    fs::create_directory(root_ / "blind");
    for (const char* name : {"echo.dat", "Echo.dat", "ECHO.dat"})
      write_file(root_ / "blind" / name, name);
    previous_ = fs::current_path();
    fs::current_path(root_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  // The root folder as a DOS text: upper case, "\" separators.
  std::string dos_root() const {
    std::string text = root_.path().string();
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
      return c == '/' ? '\\' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return text;
  }

  TempDir root_;
  fs::path previous_;
};

// What a path leads to, as the file system's lookup finds it.
FoundFile resolve(FilePath path) { return PosixFileSystem().find(path); }

TEST_F(DosPathTest, ResolvesNamesOntoTheHostTree) {
  struct Case {
    std::string dos_path;
    std::string host_name;  // relative to the root folder
    bool exists;
  };
  const Case cases[] = {
      {"BBS\\DATA\\MBASES.DAT", "bbs/data/mbases.dat", true},
      {"BBS/DATA/MBASES.DAT", "bbs/data/mbases.dat", true},
      {"bbs\\Data/mBases.DAT", "bbs/data/mbases.dat", true},
      {"BBS\\\\DATA//\\MBASES.DAT", "bbs/data/mbases.dat", true},
      {".\\BBS\\.\\DATA\\MBASES.DAT", "./bbs/./data/mbases.dat", true},
      {"BBS\\DATA\\..\\..\\BBS\\DATA\\MBASES.DAT", "bbs/data/../../bbs/data/mbases.dat", true},
      // Several matches: the exact spelling, else the first in byte order.
      {"EXACT\\ECHO.DAT", "exact/ECHO.DAT", true},
      {"EXACT\\echo.dat", "exact/echo.dat", true},
      {"BLIND\\ECHO.DAT", "blind/ECHO.dat", true},
      {"BLIND\\eCHO.DAT", "blind/ECHO.dat", true},
      // A last name that matches nothing keeps its spelling, to be created.
      {"BBS\\DATA\\NEW.DAT", "bbs/data/NEW.DAT", false},
  };
  for (const Case& c : cases) {
    const FoundFile resolved = resolve(c.dos_path);
    EXPECT_EQ(resolved.error, ErrorCode::none) << c.dos_path;
    EXPECT_EQ(resolved.host_name, c.host_name) << c.dos_path;
    EXPECT_EQ(fs::exists(resolved.host_name), c.exists) << c.dos_path;
  }
}

TEST_F(DosPathTest, LeadingSeparatorStartsAtTheRoot) {
  std::string doubled = "/";
  doubled += dos_root();
  doubled += "//BBS/DATA\\MBASES.DAT";
  for (const std::string& dos_path : {dos_root() + "\\BBS\\DATA\\MBASES.DAT", doubled}) {
    const FoundFile resolved = resolve(dos_path);
    EXPECT_EQ(resolved.error, ErrorCode::none) << dos_path;
    EXPECT_TRUE(fs::exists(resolved.host_name)) << dos_path;
    EXPECT_TRUE(fs::equivalent(resolved.host_name, root_ / "bbs" / "data" / "mbases.dat"))
        << dos_path;
    EXPECT_EQ(resolved.host_name.front(), '/') << dos_path;
  }
  // Only separators: the root itself, a folder.
  const FoundFile root = resolve("\\\\//");
  EXPECT_EQ(root.error, ErrorCode::none);
  EXPECT_TRUE(root.is_folder);
}

TEST_F(DosPathTest, BadPathsGiveTheirErrors) {
  const std::pair<std::string, ErrorCode> cases[] = {
      {"NOWHERE\\MBASES.DAT", ErrorCode::path_not_found},
      {"BBS\\NOWHERE\\DATA\\MBASES.DAT", ErrorCode::path_not_found},
      {"BBS\\DATA\\MBASES.DAT\\MORE.DAT", ErrorCode::path_not_found},
      {"BBS\\" + std::string(300, 'N') + "\\MBASES.DAT", ErrorCode::bad_file_name},
      {"C:\\BBS\\DATA\\MBASES.DAT", ErrorCode::device_unavailable},
      {"z:MBASES.DAT", ErrorCode::device_unavailable},
      {"", ErrorCode::bad_file_name},
  };
  for (const auto& [dos_path, error] : cases) {
    EXPECT_EQ(resolve(dos_path).error, error) << dos_path;
  }
}

TEST_F(DosPathTest, FileSystemOpensAndCreatesThroughTheLookup) {
  PosixFileSystem files;
  const OpenResult opened = files.open("BBS\\DATA\\MBASES.DAT", Access::read_write);
  ASSERT_EQ(opened.error, ErrorCode::none);
  std::array<std::uint8_t, 5> bytes{};
  EXPECT_EQ(files.read_at(opened.handle, 0, bytes).bytes, 5u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "lower");
  files.close(opened.handle);

  // Creating an existing file (under another spelling) leaves it alone.
  EXPECT_EQ(files.create("BBS\\DATA\\MBASES.DAT"), ErrorCode::none);
  EXPECT_EQ(read_file(root_ / "bbs" / "data" / "mbases.dat"), "lower");
  EXPECT_FALSE(fs::exists(root_ / "bbs" / "data" / "MBASES.DAT"));

  // A missing file is created as written inside the folders found.
  RecordFile file(files);
  ASSERT_EQ(file.open("BBS\\DATA\\OTHER.DAT", 272, OpenMode::shared_update), ErrorCode::none);
  EXPECT_TRUE(fs::exists(root_ / "bbs" / "data" / "OTHER.DAT"));
  EXPECT_EQ(fs::file_size(root_ / "bbs" / "data" / "OTHER.DAT"), 0u);
}

// A path only read stands for the file its first open met, as one that is
// written does: the same file opens again, another one put under the name
// (in any spelling) or none at all is refused.
TEST_F(DosPathTest, ReopeningMeetsTheFirstFileOrIsRefused) {
  PosixFileSystem files;
  const TypedPath path("BBS\\DATA\\MBASES.DAT");
  const auto read_first_byte = [&] {
    const OpenResult opened = files.open(path, Access::read_only);
    if (opened.error != ErrorCode::none) return std::string(error_message(opened.error));
    std::array<std::uint8_t, 1> byte{};
    files.read_at(opened.handle, 0, byte);
    files.close(opened.handle);
    return std::string(1, static_cast<char>(byte[0]));
  };
  EXPECT_EQ(read_first_byte(), "l");
  EXPECT_EQ(read_first_byte(), "l");
  fs::rename(root_ / "bbs" / "data" / "mbases.dat", root_ / "bbs" / "data" / "Mbases.Dat");
  write_file(root_ / "bbs" / "data" / "mbases.dat", "upper");
  EXPECT_EQ(read_first_byte(), "Path/File access error");
  fs::remove(root_ / "bbs" / "data" / "mbases.dat");
  EXPECT_EQ(read_first_byte(), "Path/File access error");
  // The name given back to the first file: the same file again.
  fs::rename(root_ / "bbs" / "data" / "Mbases.Dat", root_ / "bbs" / "data" / "mbases.dat");
  EXPECT_EQ(read_first_byte(), "l");
}

// Folders whose names differ only in case, as typed on the command line:
// the typed spelling first, then the upper-cased one, then any case, the
// exact spelling winning and else the first in byte order.
TEST_F(DosPathTest, NamesAreFoundAsTypedFirstThenUpperCasedThenInAnyCase) {
  for (const char* folder : {"twins/adf", "twins/ADF", "twins/Data", "twins/DATA", "twins/data",
                             "twins/Mail", "twins/mail", "twins/echo"}) {
    fs::create_directories(root_ / folder);
  }
  struct Case {
    std::string typed;
    std::string host_name;
  };
  const Case cases[] = {
      {"twins\\adf\\X.DAT", "twins/adf/X.DAT"},   {"twins\\ADF\\X.DAT", "twins/ADF/X.DAT"},
      {"twins\\Data\\X.DAT", "twins/Data/X.DAT"}, {"twins\\data\\X.DAT", "twins/data/X.DAT"},
      {"twins\\dATA\\X.DAT", "twins/DATA/X.DAT"},  // none as typed: the upper-cased one
      {"twins\\mAIL\\X.DAT", "twins/Mail/X.DAT"},  // neither: the first in byte order
      {"twins\\Echo\\X.DAT", "twins/echo/X.DAT"},
  };
  for (const Case& c : cases) {
    std::string dos = c.typed;
    std::transform(dos.begin(), dos.end(), dos.begin(), [](char ch) {
      return static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    });
    const FoundFile resolved = resolve(FilePath(dos, c.typed));
    EXPECT_EQ(resolved.error, ErrorCode::none) << c.typed;
    EXPECT_EQ(resolved.host_name, c.host_name) << c.typed;
    EXPECT_FALSE(fs::exists(resolved.host_name)) << c.typed;

    // The file system creates and then opens the file there.
    PosixFileSystem files;
    EXPECT_EQ(files.create(FilePath(dos, c.typed)), ErrorCode::none) << c.typed;
    const OpenResult opened = files.open(FilePath(dos, c.typed), Access::read_write);
    EXPECT_EQ(opened.error, ErrorCode::none) << c.typed;
    files.close(opened.handle);
    EXPECT_TRUE(fs::exists(root_ / c.host_name)) << c.typed;
    fs::remove(root_ / c.host_name);
  }
}

// A folder that may be entered but not listed (0711, as home folders often
// are): names typed correctly are found, a missing file is created as
// typed, and a name that is not there as typed is missing, not refused.
TEST_F(DosPathTest, FolderThatCannotBeListedTakesNamesAsTyped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  fs::create_directories(root_ / "home" / "Sysop" / "adf");
  write_file(root_ / "home" / "Sysop" / "adf" / "DBRIDGE.ADF", "areas");
  fs::create_directories(root_ / "home" / "Sysop" / "rg");
  fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(root_ / "home", fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(root_ / "home" / "Sysop", fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(root_ / "home" / "Sysop" / "rg",
                  fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_write);
  const std::string folder = root_.path().string() + "/home/Sysop";
  const auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    PosixFileSystem files;
    const std::string adf = folder + "/adf\\DBRIDGE.ADF";
    const std::string rg = folder + "/rg\\MBASES.DAT";
    const std::string other = folder + "/Adf\\DBRIDGE.ADF";
    const OpenResult read = files.open(FilePath(upper(adf), adf), Access::read_only);
    const ErrorCode created = files.create(FilePath(upper(rg), rg));
    const OpenResult missing = files.open(FilePath(upper(other), other), Access::read_only);
    _exit(read.error == ErrorCode::none && created == ErrorCode::none &&
                  missing.error == ErrorCode::path_not_found
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(root_ / "home" / "Sysop" / "rg" / "MBASES.DAT"));
}

}  // namespace
}  // namespace tolka
