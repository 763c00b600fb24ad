#include "show/record_reader.h"

#include <algorithm>

#include "show/show_failure.h"

namespace tolka::show {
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

std::size_t RecordReader::read(std::uint64_t n, std::span<std::uint8_t> record) {
  const std::uint64_t offset = (n - 1) * record.size();
  if (!handle_.is_open() || offset >= size_) {
    std::fill(record.begin(), record.end(), 0);
    return 0;
  }
  // A last record the file holds only in part is not read again while the
  // window holds what there is of it.
  const auto in_file =
      static_cast<std::size_t>(std::min<std::uint64_t>(record.size(), size_ - offset));
  if (!window_.holds(offset, in_file)) {
    const ErrorCode error = window_.fill(files_, handle_, offset, record.size());
    if (error != ErrorCode::none) raise_file_failure(shown_name_, error);
  }
  return window_.copy_out(offset, record);
}

}  // namespace tolka::show
