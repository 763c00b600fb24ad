// A file's bytes read ahead in one block, so that reading records in order
// costs one host read per block. Filled at the first record it does not
// hold, so each record comes from the file as it is at that point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/file_system.h"

namespace tolka {

class ReadWindow {
 public:
  static constexpr std::size_t block_bytes = 64 * 1024;

  // Forgets what was read: the file it came from was closed.
  void clear();

  // Whether bytes [offset, offset + length) were all read into the window.
  // Asked before every record read, so defined here to be inlined.
  bool holds(std::uint64_t offset, std::size_t length) const {
    return offset >= start_ && offset - start_ <= size_ && size_ - (offset - start_) >= length;
  }

  // Reads as many whole records as fit into a block, from offset on. A read
  // that fails leaves the window empty and returns its error.
  ErrorCode fill(FileSystem& files, FileHandle file, std::uint64_t offset,
                 std::size_t record_length);

  // Copies what the window has of the bytes at offset into the buffer, and
  // zero bytes behind where the file ended before the buffer did. Returns
  // how many bytes came from the file.
  std::size_t copy_out(std::uint64_t offset, std::span<std::uint8_t> buffer) const;

  // The byte at offset, for an offset at or after the one the window was
  // last filled from: 0 where the file ended before it, as copy_out gives.
  std::uint8_t byte_at(std::uint64_t offset) const {
    return offset >= start_ && offset - start_ < size_
               ? bytes_[static_cast<std::size_t>(offset - start_)]
               : 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t start_ = 0;  // the file offset of bytes_[0]
  std::size_t size_ = 0;     // how many bytes of bytes_ the last fill read
};

}  // namespace tolka
