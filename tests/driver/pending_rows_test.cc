#include "driver/pending_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace tolka {
namespace {

// The text a list draws, a line end as CR LF.
std::string drawn(const DrawList& list) {
  std::string text;
  for (const DrawOp& op : list.ops()) {
    text += op.what == Draw::line_end ? std::string("\r\n") : std::string(list.text_of(op));
  }
  return text;
}

// However many rows are added, what is held is whole rows from the end of
// them all, in order, at least the rows kept and fewer than twice as many; a
// row let go goes with its line end.
TEST(PendingRows, HoldsTheLastRowsWhole) {
  constexpr std::size_t kept = 3;
  PendingRows rows(kept);
  std::string all;
  for (int n = 1; n <= 20; ++n) {
    const std::string row = "row " + std::to_string(n) + (n % 2 == 0 ? " longer" : "");
    rows.list().add(Draw::row);
    rows.list().text(row.substr(0, 3), TextSource::program);
    rows.list().text(row.substr(3), TextSource::data_file);
    rows.list().add(Draw::line_end);
    rows.end_row();
    all += row + "\r\n";

    const std::string held = drawn(rows.list());
    ASSERT_TRUE(all.ends_with(held)) << n;
    const std::size_t start = all.size() - held.size();
    EXPECT_TRUE(start == 0 || all.substr(start - 2, 2) == "\r\n") << n;
    EXPECT_EQ(rows.list().ops().front().what, Draw::row) << n;
    std::size_t count = 0;
    for (std::size_t at = held.find("\r\n"); at != std::string::npos;
         at = held.find("\r\n", at + 2))
      ++count;
    EXPECT_GE(count, std::min<std::size_t>(n, kept)) << n;
    EXPECT_LT(count, 2 * kept) << n;
    EXPECT_EQ(rows.dropped(), n >= static_cast<int>(2 * kept)) << n;
  }
  rows.list().text("open", TextSource::program);
  for (int n = 0; n < 10; ++n) {
    rows.list().add(Draw::line_end);
    rows.end_row();
  }
  EXPECT_EQ(drawn(rows.list()).find("open"), std::string::npos);
  rows.clear();
  EXPECT_TRUE(rows.list().empty());
  EXPECT_FALSE(rows.dropped());
}

}  // namespace
}  // namespace tolka
