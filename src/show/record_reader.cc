#include "show/record_reader.h"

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

RecordReader::RecordReader(FileSystem& files, FileHandle open_file, std::uint64_t size,
                           std::string shown_name)
    : files_(files), shown_name_(std::move(shown_name)), handle_(open_file), size_(size) {}

RecordReader::~RecordReader() { release(); }

// Nothing was written through the handle, so a refused close loses nothing.
void RecordReader::release() {
  if (handle_.is_open()) static_cast<void>(files_.close(handle_));
  handle_ = FileHandle{};
}

std::size_t RecordReader::read(std::uint64_t n, std::span<std::uint8_t> record) {
  const std::size_t in_file = handle_.is_open() ? record_bytes_in_file(n, record.size(), size_) : 0;
  if (in_file == 0) {
    zero_after_end(record, 0);
    return 0;
  }
  // A last record the file holds only in part is not read again while the
  // window holds what there is of it.
  const std::uint64_t offset = record_offset(n, record.size());
  if (!window_.holds(offset, in_file)) {
    const ErrorCode error = window_.fill(files_, handle_, offset, record.size());
    if (error != ErrorCode::none) raise_file_failure(shown_name_, error);
  }
  return window_.copy_out(offset, record);
}

}  // namespace tolka::show
