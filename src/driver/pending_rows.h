// Rows that stay (skipped areas, their empty lines) drawn within one frame
// past those the frame sends as they come, not yet sent. Only the last of
// them can still be seen when the frame is sent, so once twice the rows kept
// have gathered the oldest are let go, each whole with its line end: the
// window ends as if all had been sent, and a row may be missing from the
// terminal's history but never cut.
#pragma once

#include <cstddef>
#include <vector>

#include "driver/draw_list.h"

namespace tolka {

class PendingRows {
 public:
  explicit PendingRows(std::size_t kept);

  // Where the rows are drawn; a row is its operations up to and including
  // its line end, and end_row follows each line end.
  DrawList& list() { return list_; }
  const DrawList& list() const { return list_; }
  void end_row();
  // Whether rows were let go since the last clear.
  bool dropped() const { return dropped_; }
  void clear();
  // How many rows are kept from the next frame on.
  void keep(std::size_t kept) { kept_ = kept < 1 ? 1 : kept; }

 private:
  std::size_t kept_;
  DrawList list_;
  std::vector<std::size_t> ends_;  // the operation after each row's line end
  bool dropped_ = false;
};

}  // namespace tolka
