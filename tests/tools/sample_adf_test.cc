// The bundled examples/DBRIDGE.ADF is exactly what the fixture builder makes,
// so the sample can always be regenerated and never drifts from the tool.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tools/adf_builder.h"

#ifndef TOLKA_SOURCE_DIR
#error "TOLKA_SOURCE_DIR must name the source tree"
#endif

namespace tolka {
namespace {

TEST(SampleAdf, BundledFileIsWhatTheBuilderMakes) {
  const std::string bundled =
      testing::read_file(std::filesystem::path(TOLKA_SOURCE_DIR) / "examples" / "DBRIDGE.ADF");
  const std::string built = fixtures::adf_file(fixtures::sample_areas());
  ASSERT_EQ(bundled.size(), built.size());
  EXPECT_TRUE(bundled == built);
}

}  // namespace
}  // namespace tolka
