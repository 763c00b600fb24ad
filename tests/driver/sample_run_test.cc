// The bundled sample through the whole program, checked against checked-in
// bytes: the MBASES.DAT it writes and its screen output as a stream (CR LF
// line ends, the status line's 80 blanks).
#include <gtest/gtest.h>

#include "driver/program.h"
#include "support/fake_console.h"
#include "support/fake_process.h"
#include "support/memory_file_system.h"
#include "support/sample_files.h"

namespace tolka {
namespace {

TEST(SampleRun, WritesTheCheckedInFileAndScreen) {
  testing::MemoryFileSystem files;
  files.files["ADF\\DBRIDGE.ADF"] = testing::source_file("examples/DBRIDGE.ADF");
  testing::FakeConsole console;
  testing::FakeProcess process("adf rg");
  Host host{files, console, process, console, console, console.window()};
  ASSERT_EQ(run_program(host), 0) << console.output;
  console.flush();
  testing::expect_sample_file("MBASES.DAT", files.files["RG\\MBASES.DAT"]);
  testing::expect_sample_file("tolka-screen.txt", console.output);
  EXPECT_EQ(console.errors, "");
}

}  // namespace
}  // namespace tolka
