// The checked-in files of tests/sample: what the programs made of the
// bundled sample when it was last read and found right. With
// TOLKA_REWRITE_SAMPLE=1 in the environment a test writes what it got
// instead, to be read in the diff.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

#ifndef TOLKA_SOURCE_DIR
#error "TOLKA_SOURCE_DIR must name the source tree"
#endif

namespace tolka::testing {

inline std::string source_file(const std::filesystem::path& relative) {
  return read_file(std::filesystem::path(TOLKA_SOURCE_DIR) / relative);
}

// Checks got against tests/sample/NAME byte for byte.
inline void expect_sample_file(const std::string& name, const std::string& got) {
  const std::filesystem::path file =
      std::filesystem::path(TOLKA_SOURCE_DIR) / "tests/sample" / name;
  const char* rewrite = std::getenv("TOLKA_REWRITE_SAMPLE");
  if (rewrite != nullptr && std::string(rewrite) == "1") {
    write_file(file, got);
    return;
  }
  const std::string want = read_file(file);
  EXPECT_TRUE(got == want) << "tests/sample/" << name << " differs; got:\n" << got;
}

}  // namespace tolka::testing
