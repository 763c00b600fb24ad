/*
 * Checks, against a fake console, when the wait for a key prints its prompt.
 */
#include "driver/error_report.h"

#include <gtest/gtest.h>

#include "support/fake_console.h"

namespace tolka {
namespace {

TEST(ErrorReport, WaitsForAKeyOnlyWhenBothEndsAreTheConsole) {
  // Bit 0 of mask makes the input a console, bit 1 the output, so only mask 3 expects a wait.
  for (int mask = 0; mask < 4; ++mask) {
    testing::FakeConsole host;
    host.input_console = (mask & 1) != 0;
    host.output_console = (mask & 2) != 0;
    Console console(host, host, host);
    await_key_if_console(console);
    const bool both = mask == 3;
    EXPECT_EQ(host.waits, both ? 1 : 0) << mask;
    EXPECT_EQ(host.output, both ? "\r\nHit any key to return to system\r\n" : "") << mask;
  }
}

}  // namespace
}  // namespace tolka
