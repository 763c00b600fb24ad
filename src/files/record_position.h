// Where the records of a fixed-size record file lie: record n (from 1) takes
// bytes (n - 1) * L to n * L - 1; a file may end inside its last record, and
// what lies past its end reads as zero bytes. 64-bit arithmetic.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolka {

// The byte offset of record n (n >= 1).
constexpr std::uint64_t record_offset(std::uint64_t n, std::size_t record_length) {
  return (n - 1) * record_length;
}

// Records the file holds, a last partial one included.
constexpr std::uint64_t records_in(std::uint64_t file_size, std::size_t record_length) {
  return (file_size + record_length - 1) / record_length;
}

// How many bytes of record n a file of file_size bytes holds.
constexpr std::size_t record_bytes_in_file(std::uint64_t n, std::size_t record_length,
                                           std::uint64_t file_size) {
  const std::uint64_t start = record_offset(n, record_length);
  return file_size <= start
             ? 0
             : static_cast<std::size_t>(std::min<std::uint64_t>(record_length, file_size - start));
}

// A read that stopped at the end of the file: the bytes after the first
// bytes_read become zero, as a record read past the end reads.
inline void zero_after_end(std::span<std::uint8_t> buffer, std::size_t bytes_read) {
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(std::min(bytes_read, buffer.size())),
            buffer.end(), 0);
}

}  // namespace tolka
