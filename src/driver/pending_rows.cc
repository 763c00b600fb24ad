#include "driver/pending_rows.h"

#include <algorithm>

namespace tolka {

PendingRows::PendingRows(std::size_t kept)
    : kept_(std::max<std::size_t>(1, kept)), list_(4 * kept_ + 8, 2 * kept_ * 64) {
  ends_.reserve(2 * kept_);
}

void PendingRows::end_row() {
  ends_.push_back(list_.ops().size());
  if (ends_.size() < 2 * kept_) return;
  const std::size_t cut = ends_[ends_.size() - kept_ - 1];
  list_.erase(0, cut);
  ends_.erase(ends_.begin(), ends_.end() - static_cast<std::ptrdiff_t>(kept_));
  for (std::size_t& end : ends_) end -= cut;
  dropped_ = true;
}

void PendingRows::clear() {
  list_.clear();
  ends_.clear();
  dropped_ = false;
}

}  // namespace tolka
