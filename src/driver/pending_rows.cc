/*
 * Buffers rows with their start offsets, trimming the oldest in batches.
 */
#include "driver/pending_rows.h"

#include <algorithm>

namespace tolka {

PendingRows::PendingRows(std::size_t kept) : kept_(std::max<std::size_t>(1, kept)) {
  starts_.reserve(2 * kept_);
  bytes_.reserve(2 * kept_ * 64);
}

void PendingRows::end_row() {
  if (starts_.size() < 2 * kept_) return;
  // With kept_ 3, the sixth row cuts at starts_[3]: rows four to six stay, rebased to zero.
  const std::size_t cut = starts_[starts_.size() - kept_];
  bytes_.erase(0, cut);
  starts_.erase(starts_.begin(), starts_.end() - static_cast<std::ptrdiff_t>(kept_));
  for (std::size_t& start : starts_) start -= cut;
}

void PendingRows::clear() {
  bytes_.clear();
  starts_.clear();
}

}  // namespace tolka
