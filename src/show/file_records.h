// Records of a data file held in memory, read the way the converter's record
// file reads them: record n (from 1) at (n - 1) * size, zero bytes where the
// file ends before the record does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolka::show {

// Records the file holds, a last partial one included.
constexpr std::size_t records_in(std::size_t file_size, std::size_t record_size) {
  return (file_size + record_size - 1) / record_size;
}

template <typename Record>
Record record_at(std::span<const std::uint8_t> file, std::size_t n) {
  Record record;
  const std::size_t start = (n - 1) * Record::size;
  if (start < file.size()) {
    const std::size_t length = std::min(Record::size, file.size() - start);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(start), length, record.bytes.begin());
  }
  return record;
}

}  // namespace tolka::show
