#include "driver/error_report.h"

#include <gtest/gtest.h>

#include <set>

#include "driver/error_message.h"
#include "driver/stream_writer.h"
#include "support/fake_console.h"

namespace tolka {
namespace {

TEST(ErrorReport, NamesTheModuleAndTheLocation) {
  EXPECT_EQ(error_report_text({ErrorCode::illegal_function_call, Step::command_line}, 0x1A2B),
            "\r\nIllegal function call in module TOLKA    at address 1A2B:0158\r\n");
}

TEST(ErrorReport, EveryErrorHasItsOwnMessage) {
  std::set<std::string_view> seen;
  for (int e = static_cast<int>(ErrorCode::illegal_function_call);
       e <= static_cast<int>(ErrorCode::out_of_memory); ++e) {
    EXPECT_TRUE(seen.insert(error_message(static_cast<ErrorCode>(e))).second) << e;
  }
  EXPECT_EQ(error_message(ErrorCode::access_error), "Path/File access error");
  EXPECT_EQ(error_message(ErrorCode::disk_media_error), "Disk-media error");
}

TEST(ErrorReport, WaitsForAKeyOnlyWhenBothEndsAreTheConsole) {
  for (int mask = 0; mask < 4; ++mask) {
    testing::FakeConsole host;
    host.input_console = (mask & 1) != 0;
    host.output_console = (mask & 2) != 0;
    StreamWriter writer(host);
    await_key_if_console(host, writer);
    const bool both = mask == 3;
    EXPECT_EQ(host.waits, both ? 1 : 0) << mask;
    EXPECT_EQ(host.output, both ? "\r\nHit any key to return to system\r\n" : "") << mask;
  }
}

}  // namespace
}  // namespace tolka
