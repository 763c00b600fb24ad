// Rows that stay (skipped areas, their empty lines) written on the bottom row
// of a terminal's window within one frame, not yet sent. Only the last of
// them can ever be seen there, so once twice the rows kept have gathered the
// oldest are let go: the window ends as if all had been sent.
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
