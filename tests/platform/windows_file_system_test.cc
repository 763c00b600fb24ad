// The Windows file layer on real files: the whole program over it for the
// errors the system can produce, and the record file layer on a full device.
#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "driver/program.h"
#include "files/message_base_record.h"
#include "files/record_file.h"
#include "support/fake_console.h"
#include "support/file_pin_cases.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

namespace tolka {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

class FixedProcess final : public ProcessHost {
 public:
  explicit FixedProcess(std::string tail) : tail_(std::move(tail)) {}
  std::string command_tail() const override { return tail_; }
  // reports() looks for this value, in hex as 1234, as the segment of the error address.
  std::uint16_t load_segment() const override { return 0x1234; }

 private:
  std::string tail_;
};

struct Outcome {
  int status;
  std::string output;
};

// Runs the whole program over real files, with only the process and the console replaced. The tail
// begins with a blank, as a typed one does.
Outcome run_tolka(const std::string& adf_folder, const std::string& rg_folder) {
  WindowsFileSystem files;
  testing::FakeConsole console;
  FixedProcess process(" " + adf_folder + " " + rg_folder);
  Host host{files, console, process};
  const int status = run_program(host);
  return {status, console.output};
}

// The message must open a line of its own. The match stops at the colon after the segment, so the
// offset that follows is left for a test to check apart.
bool reports(const Outcome& outcome, std::string_view message) {
  const std::string line = "\r\n" + std::string(message) + " in module TOLKA    at address 1234:";
  return outcome.status == 255 && outcome.output.find(line) != std::string::npos;
}

// Another program's handle on a file, closed at the end of the test.
class OtherHandle {
 public:
  // A share_mode of 0 makes other opens of the file fail while this handle lives; read and write
  // sharing lets them in. OPEN_EXISTING makes nothing, so the file must be there first.
  OtherHandle(const std::filesystem::path& file, DWORD share_mode)
      : handle_(CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, share_mode,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherHandle() {
    if (is_open()) CloseHandle(handle_);
  }
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The definition file holds two areas and rg starts empty, so a test that needs MBASES.DAT to
// exist writes it itself. root stands first because adf and rg are built from it in member order.
struct Folders {
  TempDir root;
  std::filesystem::path adf = root / "adf";
  std::filesystem::path rg = root / "rg";
  Folders() {
    std::filesystem::create_directory(adf);
    std::filesystem::create_directory(rg);
    write_file(adf / "DBRIDGE.ADF", fixtures::adf_file({{.name = "ONE"}, {.name = "TWO"}}));
  }
  std::filesystem::path message_bases() const { return rg / "MBASES.DAT"; }
};

TEST(WindowsFiles, BadPathsEndWithTheirMessage) {
  Folders folders;
  const std::string adf = folders.adf.string();
  const std::string rg = folders.rg.string();
  std::filesystem::create_directory(folders.root / "folder");
  std::filesystem::create_directory(folders.root / "folder" / "MBASES.DAT");
  struct Case {
    std::string adf_folder;
    std::string rg_folder;
    std::string_view message;
  };
  // With rg as the first folder the answer is "File not found", since that folder exists but has
  // no DBRIDGE.ADF in it; a folder that is itself missing gives "Path not found".
  const Case cases[] = {
      {(folders.root / "nowhere").string(), rg, "Path not found"},
      {adf, (folders.root / "nowhere").string(), "Path not found"},
      {rg, rg, "File not found"},
      {adf + "?", rg, "Bad file name"},
      {adf, rg + "?", "Bad file name"},
      {adf, rg + "<", "Bad file name"},
      // A folder where the file should be refuses every access mode.
      {adf, (folders.root / "folder").string(), "Path/File access error"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run_tolka(c.adf_folder, c.rg_folder);
    EXPECT_TRUE(reports(outcome, c.message)) << c.adf_folder << " " << c.rg_folder << "\n"
                                             << outcome.output;
  }
  // The case with rg twice looked for the definitions here; the failed open must not have left a
  // new file behind.
  EXPECT_FALSE(std::filesystem::exists(folders.rg / "DBRIDGE.ADF"));
}

TEST(WindowsFiles, FilesHeldWithoutSharingArePermissionDenied) {
  Folders folders;
  write_file(folders.message_bases(), "");
  for (const std::filesystem::path& held : {folders.adf / "DBRIDGE.ADF", folders.message_bases()}) {
    // Closed at the end of each turn, so in the second one the definitions are free again and the
    // run gets as far as the message base file.
    OtherHandle other(held, 0);
    ASSERT_TRUE(other.is_open());
    const Outcome outcome = run_tolka(folders.adf.string(), folders.rg.string());
    EXPECT_TRUE(reports(outcome, "Permission denied")) << held << "\n" << outcome.output;
  }
}

TEST(WindowsFiles, FilesHeldSharedByAnotherProgramStillConvert) {
  Folders folders;
  write_file(folders.message_bases(), "");
  OtherHandle definitions(folders.adf / "DBRIDGE.ADF", FILE_SHARE_READ | FILE_SHARE_WRITE);
  OtherHandle message_bases(folders.message_bases(), FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(definitions.is_open() && message_bases.is_open());
  const Outcome outcome = run_tolka(folders.adf.string(), folders.rg.string());
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("Done!\r\n"), std::string::npos);
  // ONE and TWO give one record each in a file that was empty before.
  EXPECT_EQ(std::filesystem::file_size(folders.message_bases()), 2 * message_base::record_size);
}

TEST(WindowsFiles, MissingMessageBaseFileIsCreated) {
  Folders folders;
  EXPECT_EQ(run_tolka(folders.adf.string(), folders.rg.string()).status, 0);
  // The first record starts with its name, the length byte 3 ahead of the letters.
  EXPECT_EQ(read_file(folders.message_bases()).substr(0, 4), "\x03ONE");
}

TEST(WindowsFiles, ReadOnlyMessageBaseFileOpensButIsNotWritten) {
  Folders folders;
  const std::string old(message_base::record_size, '\x5a');
  write_file(folders.message_bases(), old);
  const std::wstring name = folders.message_bases().wstring();
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
  // A probe that asks for write access, which the attribute should refuse; if it opens, the test
  // could prove nothing here. The temporary handle is closed as soon as the condition is
  // evaluated.
  if (OtherHandle(folders.message_bases(), FILE_SHARE_READ | FILE_SHARE_WRITE).is_open()) {
    SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this host lets the user write read-only files (wine run by root)";
  }
  const Outcome outcome = run_tolka(folders.adf.string(), folders.rg.string());
  // Taken off before the checks, because DeleteFileW refuses a read-only file and the folder is
  // temporary.
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(reports(outcome, "Path/File access error")) << outcome.output;
  EXPECT_NE(outcome.output.find(":05B7\r\n"), std::string::npos);  // at the first write
  EXPECT_EQ(read_file(folders.message_bases()), old);
}

TEST(WindowsFiles, ReadsAndWritesAtAnOffsetLeaveTheRestAlone) {
  TempDir folder;
  const std::filesystem::path file = folder / "RECORDS.DAT";
  write_file(file, std::string(10, 'x'));
  WindowsFileSystem files;
  const OpenResult opened = files.open(file.string(), Access::read_write);
  ASSERT_EQ(opened.error, ErrorCode::none);
  const std::uint8_t record[3] = {'a', 'b', 'c'};
  EXPECT_EQ(files.write_at(opened.handle, 4, record).bytes, 3u);
  // Starts two bytes past the end of the ten-byte file: offsets 10 and 11 become zeros and the
  // length becomes 15.
  EXPECT_EQ(files.write_at(opened.handle, 12, record).bytes, 3u);
  std::uint8_t back[8] = {};
  // Eight bytes are asked for at 11 and the file ends at 15, so four come back: a short read is no
  // error, and one wholly past the end gives 0 bytes.
  const TransferResult tail = files.read_at(opened.handle, 11, back);
  EXPECT_EQ(tail.error, ErrorCode::none);
  EXPECT_EQ(tail.bytes, 4u);
  EXPECT_EQ(files.read_at(opened.handle, 100, back).bytes, 0u);
  EXPECT_EQ(files.sync(opened.handle), ErrorCode::none);
  EXPECT_EQ(files.close(opened.handle), ErrorCode::none);
  // The length is given because a plain literal would stop at the first zero byte.
  EXPECT_EQ(read_file(file), std::string("xxxxabcxxx\0\0abc", 15));

  // Creating a file that exists changes nothing in it.
  EXPECT_EQ(files.create(file.string()), ErrorCode::none);
  EXPECT_EQ(read_file(file).size(), 15u);
}

TEST(WindowsFiles, WritesMeetTheFileOfTheFirstOpen) {
  TempDir root;
  testing::expect_writes_meet_the_first_file<WindowsFileSystem>(root / "MBASES.DAT",
                                                                (root / "MBASES.DAT").string());
}

TEST(WindowsFiles, AFullDeviceIsDiskFull) {
  WindowsFileSystem files;
  RecordFile full(files);
  // Under Wine, drive Z: is by default the Unix root, so this is /dev/full: it opens like a file,
  // and each write to it fails for lack of space.
  ASSERT_EQ(full.open("Z:\\DEV\\FULL", message_base::record_size, OpenMode::shared_update),
            ErrorCode::none);
  const std::vector<std::uint8_t> record(message_base::record_size, 'r');
  // (That the record file closes it then is a test of its own, on any host.)
  EXPECT_EQ(full.write(1, record), ErrorCode::disk_full);
}

// A path looked up, and a missing file checked, without anything made: the
// folder must be there for create to make the file.
TEST(WindowsFiles, FindAndCheckCreateTouchNothing) {
  TempDir root;
  std::filesystem::create_directory(root / "data");
  write_file(root / "data" / "MBASES.DAT", "x");
  WindowsFileSystem files;
  const std::string data = (root / "data").string();
  // Asked for in lower case although the file was made as MBASES.DAT; the name found must still
  // lead to it.
  const FoundFile file = files.find(data + "\\mbases.dat");
  EXPECT_TRUE(std::filesystem::exists(file.host_name));
  EXPECT_FALSE(file.is_folder);
  EXPECT_TRUE(files.find(data).is_folder);
  // A missing file still gets a host name, and looking it up must not make it.
  EXPECT_FALSE(std::filesystem::exists(files.find(data + "\\NEW.DAT").host_name));
  EXPECT_EQ(files.check_create(data + "\\NEW.DAT"), ErrorCode::none);
  EXPECT_FALSE(std::filesystem::exists(root / "data" / "NEW.DAT"));
  EXPECT_EQ(files.check_create(data + "\\NO\\NEW.DAT"), ErrorCode::path_not_found);
  EXPECT_EQ(files.create(data + "\\NO\\NEW.DAT"), ErrorCode::path_not_found);
}

}  // namespace
}  // namespace tolka
