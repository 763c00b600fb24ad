#include "platform/pending_output.h"

#include <gtest/gtest.h>

namespace tolka {
namespace {

TEST(PendingOutput, CollectsUntilThereIsEnoughForOneWrite) {
  PendingOutput pending;
  const std::string almost(PendingOutput::flush_threshold - 1, 'x');
  EXPECT_FALSE(pending.add(almost));
  EXPECT_TRUE(pending.add("y"));
  EXPECT_EQ(pending.bytes().size(), PendingOutput::flush_threshold);
  // What the host took goes; the rest (a character cut in half, say) stays.
  pending.written(PendingOutput::flush_threshold - 2, ErrorCode::none);
  EXPECT_EQ(pending.bytes(), "xy");
  EXPECT_EQ(pending.refusal(), ErrorCode::none);
}

TEST(PendingOutput, TheFirstRefusalEndsTheOutputAndIsTheOneKept) {
  PendingOutput pending;
  pending.add("Area 1 of 2");
  pending.written(4, ErrorCode::disk_full);
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(pending.refusal(), ErrorCode::disk_full);
  // Later output is dropped, so nothing more reaches the refusing host.
  EXPECT_FALSE(pending.add(std::string(PendingOutput::flush_threshold, 'x')));
  EXPECT_TRUE(pending.empty());
  pending.written(0, ErrorCode::access_error);
  EXPECT_EQ(pending.refusal(), ErrorCode::disk_full);
}

}  // namespace
}  // namespace tolka
