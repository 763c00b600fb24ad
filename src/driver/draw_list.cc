/*
 * Appends drawing operations to one vector and their text to one byte buffer, each text operation
 * naming its bytes by offset and size. Rows and progress lines are a marker operation followed by
 * texts copied from another list. Erasing closes the gap in the buffer and shifts the later
 * offsets to match.
 */
#include "driver/draw_list.h"

#include <algorithm>

namespace tolka {

DrawList::DrawList(std::size_t ops, std::size_t bytes) {
  ops_.reserve(ops);
  bytes_.reserve(bytes);
}

// Texts of one source that follow each other are one operation.
void DrawList::text(std::string_view bytes, TextSource source) {
  if (bytes.empty()) return;
  if (!ops_.empty() && ops_.back().what == Draw::text && ops_.back().source == source &&
      ops_.back().offset + ops_.back().size == bytes_.size()) {
    ops_.back().size += static_cast<std::uint32_t>(bytes.size());
  } else {
    ops_.push_back({Draw::text, source, static_cast<std::uint32_t>(bytes_.size()),
                    static_cast<std::uint32_t>(bytes.size())});
  }
  bytes_.append(bytes);
}

void DrawList::report(std::string_view bytes) {
  ops_.push_back({Draw::report, TextSource::program, static_cast<std::uint32_t>(bytes_.size()),
                  static_cast<std::uint32_t>(bytes.size())});
  bytes_.append(bytes);
}

void DrawList::append_pieces(const DrawList& pieces) {
  for (const DrawOp& op : pieces.ops_) text(pieces.text_of(op), op.source);
}

void DrawList::row(const DrawList& pieces) {
  add(Draw::row);
  append_pieces(pieces);
}

void DrawList::progress(const DrawList& pieces) {
  const std::size_t at = ops_.size();
  add(Draw::progress);
  append_pieces(pieces);
  // Counted after the copy, since neighbours of one source merge: with the marker at 4 and 7
  // operations now, 7 - 4 - 1 = 2 pieces.
  ops_[at].pieces = static_cast<std::uint32_t>(ops_.size() - at - 1);
}

void DrawList::clear() {
  ops_.clear();
  bytes_.clear();
}

// The texts of the operations dropped lie between those before and after.
void DrawList::erase(std::size_t first, std::size_t last) {
  if (first >= last) return;
  std::size_t from = bytes_.size();
  std::size_t to = 0;
  for (std::size_t i = first; i < last; ++i) {
    // Markers carry offset 0 and no text; counting them would pull the cut back to the buffer's
    // start.
    if (ops_[i].size == 0) continue;
    from = std::min<std::size_t>(from, ops_[i].offset);
    to = std::max<std::size_t>(to, ops_[i].offset + ops_[i].size);
  }
  ops_.erase(ops_.begin() + static_cast<std::ptrdiff_t>(first),
             ops_.begin() + static_cast<std::ptrdiff_t>(last));
  if (from >= to) return;
  bytes_.erase(from, to - from);
  const auto cut = static_cast<std::uint32_t>(to - from);
  for (std::size_t i = first; i < ops_.size(); ++i) {
    // With bytes 3 to 8 cut, an offset of 8 becomes 3; texts before the cut keep theirs.
    if (ops_[i].offset >= to) ops_[i].offset -= cut;
  }
}

}  // namespace tolka
