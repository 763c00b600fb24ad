// Rows that stay on the screen (skipped areas, their empty lines), written
// while the cursor stands on the bottom row of the terminal's window and not
// yet sent. There every row scrolls the window up by one, so of many rows
// written within one frame only the last ones could ever be seen: once twice
// the rows kept have gathered, the oldest are let go. The window then ends
// exactly as if every row had been sent; only the terminal's own history
// misses them (a file or a pipe still gets every line).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolka {

class PendingRows {
 public:
  explicit PendingRows(std::size_t kept);

  // A row is its bytes up to and including its line end.
  void begin_row() { starts_.push_back(bytes_.size()); }
  void append(std::string_view bytes) { bytes_.append(bytes); }
  void end_row();

  bool empty() const { return bytes_.empty(); }
  std::string_view bytes() const { return bytes_; }
  void clear();

 private:
  const std::size_t kept_;
  std::string bytes_;
  std::vector<std::size_t> starts_;  // where each row begins in bytes_
};

}  // namespace tolka
