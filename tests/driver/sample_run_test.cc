// The bundled sample through the whole program, checked against the bytes a
// run gave when they were last read and found right: the MBASES.DAT it
// writes and its screen output as a stream (CR LF line ends, the status
// line's 80 blanks). Both are checked-in files, not made by the code.
#include <gtest/gtest.h>

#include "driver/program.h"
#include "support/fake_console.h"
#include "support/fake_process.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"

#ifndef TOLKA_SOURCE_DIR
#error "TOLKA_SOURCE_DIR must name the source tree"
#endif

namespace tolka {
namespace {

std::string source_file(const std::filesystem::path& relative) {
  return testing::read_file(std::filesystem::path(TOLKA_SOURCE_DIR) / relative);
}

TEST(SampleRun, WritesTheCheckedInFileAndScreen) {
  testing::MemoryFileSystem files;
  files.files["ADF\\DBRIDGE.ADF"] = source_file("examples/DBRIDGE.ADF");
  testing::FakeConsole console;
  testing::FakeProcess process("adf rg");
  Host host{files, console, process};
  ASSERT_EQ(run_program(host), 0) << console.output;
  console.flush();
  EXPECT_TRUE(files.files["RG\\MBASES.DAT"] == source_file("tests/sample/MBASES.DAT"));
  EXPECT_EQ(console.output, source_file("tests/sample/tolka-screen.txt"));
  EXPECT_EQ(console.errors, "");
}

}  // namespace
}  // namespace tolka
