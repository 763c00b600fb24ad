// Counting the areas of a definition file by the end marks of its records,
// read ahead in blocks, and record by record where a block cannot be read.
#include "files/area_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "errors/error_code.h"
#include "support/memory_file_system.h"

namespace tolka {
namespace {

constexpr std::size_t record_size = echomail_area::record_size;

// A file system in memory where any read that takes in the bad byte fails
// with a device fault, as a bad sector would: a block read that covers it
// fails, and so does the read of the record it lies in.
class BadByteFileSystem : public testing::MemoryFileSystem {
 public:
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override {
    if (bad_byte && *bad_byte >= offset && *bad_byte < offset + buffer.size()) {
      ++reads;
      return {ErrorCode::device_io_error};
    }
    return MemoryFileSystem::read_at(file, offset, buffer);
  }
  std::optional<std::uint64_t> bad_byte;
};

// Records whose end marks are the bytes given (as characters), each record
// filled with its own mark; "0" is an end mark of 0.
std::string records(const std::string& marks) {
  std::string bytes;
  for (char mark : marks) bytes.append(record_size, mark == '0' ? '\0' : mark);
  return bytes;
}

TEST(AreaCount, EndMarksAndTheEndOfTheFileEndTheList) {
  struct Case {
    const char* what;
    std::string contents;
    std::optional<std::uint64_t> bad_byte;
    std::int32_t expected;  // -1: fails with "Device I/O error"
  };
  const std::string many(100, 'a');
  const Case cases[] = {
      {"empty file", "", {}, 0},
      {"end mark in record 1", records("0ab"), {}, 0},
      {"records after the end mark never looked at", records("abc0de"), {}, 3},
      {"end of the file", records("abcd"), {}, 4},
      {"partial last record", records("ab") + "c", {}, 3},
      {"partial record starting with 0", records("ab") + std::string(1, '\0') + "c", {}, 2},
      {"many blocks", records(many + "0a"), {}, 100},
      // A block that cannot be read: each record is then read whole, and a
      // fault in any byte of a record before the end mark ends the count.
      {"bad byte inside an area", records("abcd0"), 2 * record_size + 500, -1},
      {"bad byte behind the end mark", records("ab0cd"), 3 * record_size + 1, 2},
      {"bad byte in a later block", records(many + "0"), 90 * record_size + 7, -1},
  };
  for (const Case& c : cases) {
    BadByteFileSystem files;
    files.files["ADF"] = c.contents;
    files.bad_byte = c.bad_byte;
    RecordFile file(files);
    ASSERT_EQ(file.open(FilePath{"ADF", "ADF"}, record_size, OpenMode::input), ErrorCode::none);
    EchomailAreaRecord area;
    const AreaCount counted = count_areas(file, area);
    if (c.expected < 0) {
      EXPECT_EQ(counted.error, ErrorCode::device_io_error) << c.what;
    } else {
      EXPECT_EQ(counted.error, ErrorCode::none) << c.what;
      EXPECT_EQ(counted.areas, c.expected) << c.what;
    }
  }
}

// Read ahead, the count costs one read per block, not one per record.
TEST(AreaCount, ReadsTheFileInBlocks) {
  testing::MemoryFileSystem files;
  files.files["ADF"] = records(std::string(1000, 'a') + "0");
  RecordFile file(files);
  ASSERT_EQ(file.open(FilePath{"ADF", "ADF"}, record_size, OpenMode::input), ErrorCode::none);
  EchomailAreaRecord area;
  EXPECT_EQ(count_areas(file, area).areas, 1000);
  const std::size_t per_block = ReadWindow::block_bytes / record_size;
  EXPECT_EQ(files.reads, static_cast<int>(1001 / per_block + 1));
}

}  // namespace
}  // namespace tolka
