#include "show/record_reader.h"

#include <algorithm>

#include "show/show_failure.h"

namespace tolka::show {
namespace {

constexpr std::size_t read_ahead_size = 64 * 1024;

}  // namespace

RecordReader::RecordReader(FileSystem& files, FilePath path, std::string shown_name,
                           IfMissing if_missing)
    : files_(files), shown_name_(std::move(shown_name)) {
  const OpenResult opened = files_.open(path, Access::read_only);
  if (opened.error == ErrorCode::file_not_found && if_missing == IfMissing::read_as_empty) return;
  if (opened.error != ErrorCode::none) raise_file_failure(shown_name_, opened.error);
  handle_ = opened.handle;
  const SizeResult size = files_.size(handle_);
  if (size.error != ErrorCode::none) {
    release();
    raise_file_failure(shown_name_, size.error);
  }
  size_ = size.bytes;
}

RecordReader::~RecordReader() { release(); }

// Nothing was written through the handle, so a refused close loses nothing.
void RecordReader::release() {
  if (handle_.is_open()) static_cast<void>(files_.close(handle_));
  handle_ = FileHandle{};
}

void RecordReader::read_ahead(std::uint64_t offset) {
  ahead_.resize(read_ahead_size);
  const TransferResult read = files_.read_at(handle_, offset, ahead_);
  if (read.error != ErrorCode::none) raise_file_failure(shown_name_, read.error);
  ahead_.resize(read.bytes);
  ahead_offset_ = offset;
}

std::size_t RecordReader::read(std::uint64_t n, std::span<std::uint8_t> record) {
  const std::uint64_t offset = (n - 1) * record.size();
  std::size_t got = 0;
  if (handle_.is_open() && offset < size_) {
    const bool ahead = offset >= ahead_offset_ && offset - ahead_offset_ < ahead_.size();
    // A record the window holds only in part is read again from its start,
    // unless the window already ends where the file does.
    const bool whole = ahead && (offset + record.size() <= ahead_offset_ + ahead_.size() ||
                                 ahead_.size() < read_ahead_size);
    if (!whole) read_ahead(offset);
    const std::size_t start = static_cast<std::size_t>(offset - ahead_offset_);
    got = std::min(record.size(), ahead_.size() - std::min(start, ahead_.size()));
    std::copy_n(ahead_.begin() + static_cast<std::ptrdiff_t>(start), got, record.begin());
  }
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(got), record.end(), 0);
  return got;
}

}  // namespace tolka::show
