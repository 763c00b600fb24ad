#include "show/record_reader.h"

#include <algorithm>

#include "show/show_failure.h"

namespace tolka::show {

RecordReader::RecordReader(FileSystem& files, std::string_view dos_path, std::string shown_name,
                           IfMissing if_missing)
    : files_(files), shown_name_(std::move(shown_name)) {
  const OpenResult opened = files_.open(dos_path, Access::read_only);
  if (opened.error == ErrorCode::file_not_found && if_missing == IfMissing::read_as_empty) return;
  if (opened.error != ErrorCode::none) raise_file_failure(shown_name_, opened.error);
  handle_ = opened.handle;
  const SizeResult size = files_.size(handle_);
  if (size.error != ErrorCode::none) {
    files_.close(handle_);
    raise_file_failure(shown_name_, size.error);
  }
  size_ = size.bytes;
}

RecordReader::~RecordReader() {
  if (handle_.is_open()) files_.close(handle_);
}

std::size_t RecordReader::read(std::uint64_t n, std::span<std::uint8_t> record) {
  const std::uint64_t offset = (n - 1) * record.size();
  std::size_t got = 0;
  if (handle_.is_open() && offset < size_) {
    const TransferResult read = files_.read_at(handle_, offset, record);
    if (read.error != ErrorCode::none) raise_file_failure(shown_name_, read.error);
    got = read.bytes;
  }
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(got), record.end(), 0);
  return got;
}

}  // namespace tolka::show
