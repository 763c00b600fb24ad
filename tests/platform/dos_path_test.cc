// DOS path texts resolved on a real POSIX folder tree: separators, ".", "..",
// the root, and names found without regard to ASCII case.
#include "platform/posix/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "errors/error_message.h"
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

TEST_F(DosPathTest, ResolvesNamesOntoTheHostTree) {
  struct Case {
    std::string dos_path;
    std::string host_path;  // relative to the root folder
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
    const ResolvedPath resolved = resolve_dos_path(c.dos_path);
    EXPECT_EQ(resolved.error, ErrorCode::none) << c.dos_path;
    EXPECT_EQ(resolved.host_path, c.host_path) << c.dos_path;
    EXPECT_EQ(resolved.exists, c.exists) << c.dos_path;
  }
}

TEST_F(DosPathTest, LeadingSeparatorStartsAtTheRoot) {
  std::string doubled = "/";
  doubled += dos_root();
  doubled += "//BBS/DATA\\MBASES.DAT";
  for (const std::string& dos_path : {dos_root() + "\\BBS\\DATA\\MBASES.DAT", doubled}) {
    const ResolvedPath resolved = resolve_dos_path(dos_path);
    EXPECT_EQ(resolved.error, ErrorCode::none) << dos_path;
    EXPECT_TRUE(resolved.exists) << dos_path;
    EXPECT_TRUE(fs::equivalent(resolved.host_path, root_ / "bbs" / "data" / "mbases.dat"))
        << dos_path;
    EXPECT_EQ(resolved.host_path.front(), '/') << dos_path;
  }
}

TEST_F(DosPathTest, BadPathsGiveTheirErrors) {
  const std::pair<std::string, ErrorCode> cases[] = {
      {"NOWHERE\\MBASES.DAT", ErrorCode::path_not_found},
      {"BBS\\NOWHERE\\DATA\\MBASES.DAT", ErrorCode::path_not_found},
      {"BBS\\DATA\\MBASES.DAT\\MORE.DAT", ErrorCode::path_not_found},
      {"BBS\\" + std::string(300, 'N') + "\\MBASES.DAT", ErrorCode::bad_file_name},
      {"C:\\BBS\\DATA\\MBASES.DAT", ErrorCode::device_unavailable},
      {"z:MBASES.DAT", ErrorCode::device_unavailable},
      {"\\\\//", ErrorCode::bad_file_name},
      {"", ErrorCode::bad_file_name},
  };
  for (const auto& [dos_path, error] : cases) {
    EXPECT_EQ(resolve_dos_path(dos_path).error, error) << dos_path;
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
  file.open("BBS\\DATA\\OTHER.DAT", 272, OpenMode::shared_update, Step::open_message_base);
  EXPECT_TRUE(fs::exists(root_ / "bbs" / "data" / "OTHER.DAT"));
  EXPECT_EQ(fs::file_size(root_ / "bbs" / "data" / "OTHER.DAT"), 0u);
}

TEST_F(DosPathTest, ReopeningFindsAFileThatWasReplacedMeanwhile) {
  PosixFileSystem files;
  const auto read_first_byte = [&] {
    const OpenResult opened = files.open("BBS\\DATA\\MBASES.DAT", Access::read_only);
    if (opened.error != ErrorCode::none) return std::string(error_message(opened.error));
    std::array<std::uint8_t, 1> byte{};
    files.read_at(opened.handle, 0, byte);
    files.close(opened.handle);
    return std::string(1, static_cast<char>(byte[0]));
  };
  EXPECT_EQ(read_first_byte(), "l");
  fs::remove(root_ / "bbs" / "data" / "mbases.dat");
  write_file(root_ / "bbs" / "data" / "Mbases.Dat", "upper");
  EXPECT_EQ(read_first_byte(), "u");
  fs::remove(root_ / "bbs" / "data" / "Mbases.Dat");
  EXPECT_EQ(read_first_byte(), "File not found");
}

}  // namespace
}  // namespace tolka
