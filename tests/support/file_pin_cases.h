// The rule each host's file system keeps for a path, checked on its real
// files by that host's tests: every later open of the path, for any access,
// meets the file of the first one; a file replaced or removed meanwhile is
// refused, never written or created again.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "files/record_file.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace tolka::testing {

// file is the host's name of a file not there yet, path its DOS text.
template <typename HostFiles>
void expect_writes_meet_the_first_file(const std::filesystem::path& file, const std::string& path) {
  namespace fs = std::filesystem;
  constexpr std::size_t record_length = 4;
  const std::array<std::uint8_t, record_length> first{'A', 'A', 'A', 'A'};
  const std::array<std::uint8_t, record_length> second{'B', 'B', 'B', 'B'};
  const fs::path swap = file.parent_path() / "SWAP.DAT";
  struct Case {
    const char* what;
    std::function<void()> change;
    ErrorCode reopened;               // at the second open for writing
    std::optional<std::string> left;  // what the file holds at the end; none: no file
  };
  const Case cases[] = {
      {"the same file, written by another program meanwhile",
       [&] { std::ofstream(file, std::ios::binary | std::ios::app) << "zzzz"; }, ErrorCode::none,
       "AAAABBBB"},
      {"another file renamed over it",
       [&] {
         write_file(swap, "other");
         fs::rename(swap, file);
       },
       ErrorCode::access_error, "other"},
      {"removed", [&] { fs::remove(file); }, ErrorCode::access_error, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    HostFiles files;
    RecordFile records(files);
    // The first open makes the file, as a run's first area does.
    ASSERT_EQ(records.open(path, record_length, OpenMode::shared_update), ErrorCode::none);
    ASSERT_EQ(records.write(1, first), ErrorCode::none);
    records.close_ignoring_errors();
    c.change();
    ErrorCode reopened = records.open(path, record_length, OpenMode::shared_update);
    if (reopened == ErrorCode::none) reopened = records.write(2, second);
    records.close_ignoring_errors();
    EXPECT_EQ(reopened, c.reopened);
    if (c.reopened != ErrorCode::none && c.left) {
      // Refused for every access, the narrower ones included.
      for (const Access access : {Access::write_only, Access::read_only}) {
        const OpenResult narrower = files.open(path, access);
        if (narrower.handle.is_open()) files.close(narrower.handle);
        EXPECT_EQ(narrower.error, c.reopened);
      }
    }
    if (c.left) {
      EXPECT_EQ(read_file(file), *c.left);
    } else {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(files.create(path), c.reopened);
      EXPECT_FALSE(fs::exists(file));
    }
  }

  // First opened write-only, or only read: pinned all the same.
  for (const Access first_access : {Access::write_only, Access::read_only}) {
    SCOPED_TRACE(first_access == Access::read_only ? "read-only" : "write-only");
    fs::remove(file);
    write_file(file, "old");
    HostFiles files;
    const auto open_and_close = [&](Access access) {
      const OpenResult opened = files.open(path, access);
      if (opened.handle.is_open()) files.close(opened.handle);
      return opened.error;
    };
    EXPECT_EQ(open_and_close(first_access), ErrorCode::none);
    write_file(swap, "new");
    fs::rename(swap, file);
    EXPECT_EQ(open_and_close(first_access), ErrorCode::access_error);
    EXPECT_EQ(open_and_close(Access::read_write), ErrorCode::access_error);
    EXPECT_EQ(read_file(file), "new");
  }
  fs::remove(file);
}

}  // namespace tolka::testing
