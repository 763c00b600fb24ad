/*
 * Checks the text of an error report and the messages it draws on.
 */
#include "driver/failure.h"

#include <gtest/gtest.h>

#include <set>

#include "errors/error_code.h"

namespace tolka {
namespace {

TEST(ErrorReport, NamesTheModuleAndTheLocation) {
  // 0x1A2B prints before the colon; the 0158 after it comes from the step.
  EXPECT_EQ(error_report_text({ErrorCode::illegal_function_call, Step::command_line}, 0x1A2B),
            "\r\nIllegal function call in module TOLKA    at address 1A2B:0158\r\n");
}

TEST(ErrorReport, EveryErrorHasItsOwnMessage) {
  std::set<std::string_view> seen;
  for (int e = static_cast<int>(ErrorCode::illegal_function_call);
       e <= static_cast<int>(ErrorCode::out_of_memory); ++e) {
    // insert gives false for a text already seen, so two codes sharing a message fail here.
    EXPECT_TRUE(seen.insert(error_message(static_cast<ErrorCode>(e))).second) << e;
  }
  EXPECT_EQ(error_message(ErrorCode::access_error), "Path/File access error");
  EXPECT_EQ(error_message(ErrorCode::disk_media_error), "Disk-media error");
}

}  // namespace
}  // namespace tolka
