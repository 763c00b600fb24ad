#include "driver/pending_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace tolka {
namespace {

// However many rows are added, what is held is whole rows from the end of
// them all, in order, at least the rows kept and fewer than twice as many.
TEST(PendingRows, HoldsTheLastRowsWhole) {
  constexpr std::size_t kept = 3;
  PendingRows rows(kept);
  std::string all;
  for (int n = 1; n <= 20; ++n) {
    const std::string row = "row " + std::to_string(n) + (n % 2 == 0 ? " longer" : "") + "\r\n";
    rows.begin_row();
    rows.append(row.substr(0, 3));
    rows.append(row.substr(3));
    rows.end_row();
    all += row;

    const std::string held(rows.bytes());
    ASSERT_TRUE(all.ends_with(held)) << n;
    const std::size_t start = all.size() - held.size();
    EXPECT_TRUE(start == 0 || all.substr(start - 2, 2) == "\r\n") << n;
    std::size_t count = 0;
    for (std::size_t at = held.find("\r\n"); at != std::string::npos;
         at = held.find("\r\n", at + 2))
      ++count;
    EXPECT_GE(count, std::min<std::size_t>(n, kept)) << n;
    EXPECT_LT(count, 2 * kept) << n;
  }
  rows.clear();
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(rows.bytes(), "");
}

}  // namespace
}  // namespace tolka
