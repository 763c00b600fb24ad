/*
 * Keeps one block of a file, described by start_ and size_, which fill replaces and copy_out
 * serves from.
 */
#include "files/read_window.h"

#include <algorithm>

#include "files/record_position.h"

namespace tolka {

void ReadWindow::clear() {
  start_ = 0;
  size_ = 0;
}

ErrorCode ReadWindow::fill(FileSystem& files, FileHandle file, std::uint64_t offset,
                           std::size_t record_length) {
  // Sized once, from the first record_length: 1779 gives 36 whole records, 64044 bytes.
  if (bytes_.empty()) {
    bytes_.resize(std::max<std::size_t>(1, block_bytes / record_length) * record_length);
  }
  // Emptied first, so the early return on error leaves nothing to serve.
  clear();
  const TransferResult got = files.read_at(file, offset, bytes_);
  if (got.error != ErrorCode::none) return got.error;
  start_ = offset;
  size_ = got.bytes;
  return ErrorCode::none;
}

std::size_t ReadWindow::copy_out(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  std::size_t available = 0;
  // Testing the start first keeps the unsigned subtraction from wrapping.
  if (offset >= start_ && offset - start_ < size_) {
    available = std::min(buffer.size(), size_ - static_cast<std::size_t>(offset - start_));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset - start_), available,
                buffer.begin());
  }
  zero_after_end(buffer, available);
  return available;
}

}  // namespace tolka
