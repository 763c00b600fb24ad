// Records on real files of this host: where each record lies, reads past the
// end, writes that go straight to the file, and record numbers out of range.
#include "files/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "errors/error_code.h"
#include "platform/native_host.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace tolka {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

class RecordFileTest : public ::testing::Test {
 protected:
  // The host's own file system, as the program gets it.
  FileSystem& files() { return native_.host().files; }
  std::string dos_path(const std::string& name) const { return (root_ / name).string(); }

  // An error's message, or "none".
  static std::string failure_of(ErrorCode error) {
    return error == ErrorCode::none ? "none" : std::string(error_message(error));
  }

  TempDir root_;
  NativeHost native_{0, nullptr};
};

// Ten 272-byte records, each filled with its own byte value.
std::string ten_records() {
  std::string bytes;
  for (char n = 1; n <= 10; ++n) bytes.append(272, n);
  return bytes;
}

TEST_F(RecordFileTest, WritingRecordThreeChangesExactlyItsBytes) {
  write_file(root_ / "MBASES.DAT", ten_records());
  RecordFile file(files());
  ASSERT_EQ(file.open(dos_path("MBASES.DAT"), 272, OpenMode::shared_update), ErrorCode::none);
  std::array<std::uint8_t, 272> record;
  record.fill(0xAB);
  ASSERT_EQ(file.write(3, record), ErrorCode::none);

  // On the disk at once, before the file is closed.
  std::string expected = ten_records();
  expected.replace(544, 272, std::string(272, '\xAB'));
  EXPECT_EQ(read_file(root_ / "MBASES.DAT"), expected);
  file.close_ignoring_errors();
  EXPECT_EQ(read_file(root_ / "MBASES.DAT"), expected);
}

TEST_F(RecordFileTest, WritingPastTheEndGrowsTheFile) {
  write_file(root_ / "MBASES.DAT", std::string(272, 'a'));
  RecordFile file(files());
  ASSERT_EQ(file.open(dos_path("MBASES.DAT"), 272, OpenMode::shared_update), ErrorCode::none);
  std::array<std::uint8_t, 272> record;
  record.fill('c');
  ASSERT_EQ(file.write(3, record), ErrorCode::none);
  file.close_ignoring_errors();
  EXPECT_EQ(read_file(root_ / "MBASES.DAT"),
            std::string(272, 'a') + std::string(272, '\0') + std::string(272, 'c'));
}

TEST_F(RecordFileTest, ReadsPastTheEndGiveZerosAndChangeNothing) {
  struct Case {
    const char* what;
    std::string contents;
    std::int64_t record;
    std::string expected;
  };
  const std::string tail(100, 't');
  const Case cases[] = {
      {"partial last record", std::string(1779, 'h') + tail, 2, tail + std::string(1679, '\0')},
      {"record 1 of an empty file", "", 1, std::string(1779, '\0')},
      {"record wholly past the end", std::string(1779, 'h'), 5, std::string(1779, '\0')},
      {"whole record", std::string(1779, 'h') + std::string(1779, 'i'), 2, std::string(1779, 'i')},
  };
  for (const Case& c : cases) {
    write_file(root_ / "DBRIDGE.ADF", c.contents);
    RecordFile file(files());
    ASSERT_EQ(file.open(dos_path("DBRIDGE.ADF"), 1779, OpenMode::input), ErrorCode::none);
    std::array<std::uint8_t, 1779> record;
    record.fill(0xEE);  // left over from an earlier read
    ASSERT_EQ(file.read(c.record, record).error, ErrorCode::none);
    file.close_ignoring_errors();
    EXPECT_EQ(std::string(record.begin(), record.end()), c.expected) << c.what;
    EXPECT_EQ(read_file(root_ / "DBRIDGE.ADF"), c.contents) << c.what;
  }
}

// Input files are read ahead in blocks; whatever the order of the reads, a
// record is the bytes at its offset, and a file opened again is read afresh.
TEST_F(RecordFileTest, RecordsReadAheadAreTheBytesAtTheirOffsets) {
  // 100 records and a partial one, each byte telling its offset apart.
  std::string contents(100 * 1779 + 500, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i)
    contents[i] = static_cast<char>(i * 7 + i / 1779);
  write_file(root_ / "DBRIDGE.ADF", contents);
  const auto expected = [&](std::int64_t record) {
    const std::size_t offset = static_cast<std::size_t>(record - 1) * 1779;
    std::string bytes = offset < contents.size() ? contents.substr(offset, 1779) : "";
    bytes.resize(1779, '\0');
    return bytes;
  };
  std::vector<std::int64_t> order;
  for (std::int64_t record = 1; record <= 103; ++record) order.push_back(record);
  for (std::int64_t record : {50, 3, 101, 36, 37, 1, 100, 73, 72, 102}) order.push_back(record);

  RecordFile file(files());
  ASSERT_EQ(file.open(dos_path("DBRIDGE.ADF"), 1779, OpenMode::input), ErrorCode::none);
  std::array<std::uint8_t, 1779> record;
  for (std::int64_t number : order) {
    record.fill(0xEE);
    ASSERT_EQ(file.read(number, record).error, ErrorCode::none);
    EXPECT_EQ(std::string(record.begin(), record.end()), expected(number)) << number;
  }
  file.close_ignoring_errors();

  write_file(root_ / "DBRIDGE.ADF", std::string(1779, 'n'));
  ASSERT_EQ(file.open(dos_path("DBRIDGE.ADF"), 1779, OpenMode::input), ErrorCode::none);
  ASSERT_EQ(file.read(1, record).error, ErrorCode::none);
  EXPECT_EQ(std::string(record.begin(), record.end()), std::string(1779, 'n'));
  ASSERT_EQ(file.read(2, record).error, ErrorCode::none);
  EXPECT_EQ(std::string(record.begin(), record.end()), std::string(1779, '\0'));
  file.close_ignoring_errors();
}

TEST_F(RecordFileTest, RecordNumbersOutsideThirtyTwoBitOffsetsAreRefused) {
  // With 1779-byte records the last record that starts below 4 GiB is 2414260.
  struct Case {
    std::int64_t record;
    std::string failure;
  };
  const Case cases[] = {
      {0, "Bad record number"},
      {-1, "Bad record number"},
      {2414260, "none"},
      {2414261, "Bad record number"},
      {std::int64_t{1} << 40, "Bad record number"},
      // (n - 1) * 1779 wraps around 64 bits to 194.
      {10369164740702391, "Bad record number"},
      {std::numeric_limits<std::int64_t>::max(), "Bad record number"},
  };
  write_file(root_ / "DBRIDGE.ADF", "");
  RecordFile file(files());
  ASSERT_EQ(file.open(dos_path("DBRIDGE.ADF"), 1779, OpenMode::input), ErrorCode::none);
  std::vector<std::uint8_t> record(1779);
  for (const Case& c : cases) {
    EXPECT_EQ(failure_of(file.read(c.record, record).error), c.failure) << c.record;
  }
  file.close_ignoring_errors();

  write_file(root_ / "MBASES.DAT", "");
  ASSERT_EQ(file.open(dos_path("MBASES.DAT"), 1779, OpenMode::shared_update), ErrorCode::none);
  for (std::int64_t record_number : {std::int64_t{0}, std::int64_t{2414261}}) {
    EXPECT_EQ(failure_of(file.write(record_number, record)), "Bad record number");
  }
  file.close_ignoring_errors();
  EXPECT_EQ(fs::file_size(root_ / "MBASES.DAT"), 0u);
}

TEST(RecordFile, ChannelsCloseTwiceAndOpenAgain) {
  testing::MemoryFileSystem files;
  files.files["DBRIDGE.ADF"] = std::string(1779, 'x');
  RecordFile file(files);
  file.close_ignoring_errors();  // never opened
  EXPECT_EQ(file.close(), ErrorCode::none);
  for (int round = 1; round <= 2; ++round) {
    ASSERT_EQ(file.open("DBRIDGE.ADF", 1779, OpenMode::input), ErrorCode::none);
    EXPECT_EQ(files.open_handles(), 1);
    std::array<std::uint8_t, 1779> record{};
    ASSERT_EQ(file.read(1, record).error, ErrorCode::none);
    EXPECT_EQ(record[1778], 'x');
    file.close_ignoring_errors();
    file.close_ignoring_errors();
    EXPECT_EQ(file.close(), ErrorCode::none);
    EXPECT_EQ(files.open_handles(), 0);
    EXPECT_EQ(files.closes, round);
  }
}

// A write that stores less than the record (a full medium, with or without
// an error) is "Disk full", and the file is closed before that is handed
// back, so that nothing more goes to it on the way out.
TEST(RecordFile, AShortWriteIsDiskFullAndClosesTheFile) {
  class ShortWrites final : public testing::MemoryFileSystem {
   public:
    explicit ShortWrites(ErrorCode error) : error_(error) {}
    TransferResult write_at(FileHandle file, std::uint64_t offset,
                            std::span<const std::uint8_t> buffer) override {
      MemoryFileSystem::write_at(file, offset, buffer.first(100));
      return {error_, 100};
    }

   private:
    ErrorCode error_;
  };
  for (const ErrorCode error : {ErrorCode::none, ErrorCode::disk_full}) {
    ShortWrites files(error);
    RecordFile file(files);
    ASSERT_EQ(file.open("MBASES.DAT", 272, OpenMode::shared_update), ErrorCode::none);
    const std::array<std::uint8_t, 272> record{};
    EXPECT_EQ(file.write(1, record), ErrorCode::disk_full);
    EXPECT_EQ(files.open_handles(), 0);
  }
}

// A missing file whose lookup fails once (a folder listing refused for a
// moment, a read-only medium met on the way): that failure is what happened,
// not a file found missing by the narrower tries that follow.
TEST(UpdateOpen, ALookupFailureIsReportedAsItHappened) {
  class FailsOnce final : public testing::MemoryFileSystem {
   public:
    explicit FailsOnce(ErrorCode error) : error_(error) {}
    OpenResult open(FilePath path, Access access) override {
      if (error_ != ErrorCode::none) return {std::exchange(error_, ErrorCode::none)};
      return MemoryFileSystem::open(path, access);
    }

   private:
    ErrorCode error_;
  };
  for (const ErrorCode error : {ErrorCode::access_error, ErrorCode::permission_denied}) {
    for (const OpenMode mode : {OpenMode::shared_update, OpenMode::existing_update}) {
      SCOPED_TRACE(std::string(error_message(error)) +
                   (mode == OpenMode::shared_update ? ", creating" : ", existing"));
      FailsOnce files(error);
      RecordFile file(files);
      EXPECT_EQ(error_message(file.open("C:\\RG\\MBASES.DAT", 272, mode)), error_message(error));
      EXPECT_EQ(files.creates, 0);
      EXPECT_TRUE(files.files.empty());
    }
  }
}

}  // namespace
}  // namespace tolka
