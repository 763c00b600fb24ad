#include "files/record_file.h"

#include <algorithm>

#include "files/record_position.h"

namespace tolka {
namespace {

// Errors after which a narrower access mode may still be granted.
bool is_refusal(ErrorCode error) {
  return error == ErrorCode::access_error || error == ErrorCode::permission_denied;
}

// A file the run writes: for reading and writing, else write-only, else
// read-only, and then its first write fails with the reason reading and
// writing was refused (write_refusal).
OpenResult open_for_update(FileSystem& files, FilePath path, OpenMode mode,
                           ErrorCode& write_refusal) {
  OpenResult opened = files.open(path, Access::read_write);
  if (opened.error == ErrorCode::file_not_found && mode == OpenMode::shared_update) {
    if (const ErrorCode created = files.create(path); created != ErrorCode::none) return {created};
    opened = files.open(path, Access::read_write);
  }
  if (!is_refusal(opened.error)) return opened;
  const ErrorCode read_write_refusal = opened.error;
  // A file that is missing at a narrower try was never there to be refused:
  // the refusal came from looking it up, and is what happened.
  const auto narrower = [&](Access access) {
    opened = files.open(path, access);
    if (opened.error == ErrorCode::file_not_found) opened = {read_write_refusal};
  };
  narrower(Access::write_only);
  if (!is_refusal(opened.error)) return opened;
  narrower(Access::read_only);
  if (opened.error == ErrorCode::none) write_refusal = read_write_refusal;
  return opened;
}

}  // namespace

void RecordFile::open(FilePath path, std::size_t record_length, OpenMode mode, Step step) {
  close_ignoring_errors();
  write_refusal_ = mode == OpenMode::input ? ErrorCode::access_error : ErrorCode::none;
  const OpenResult opened = mode == OpenMode::input
                                ? files_.open(path, Access::read_only)
                                : open_for_update(files_, path, mode, write_refusal_);
  if (opened.error != ErrorCode::none) raise_error(opened.error, step);
  handle_ = opened.handle;
  record_length_ = record_length;
  reach_ = Reach::run;
  reads_ahead_ = mode == OpenMode::input;
}

void RecordFile::read_as(std::size_t record_length, Reach reach) {
  record_length_ = record_length;
  reach_ = reach;
  window_.clear();
}

std::uint64_t RecordFile::offset_of(std::int64_t record, Step step) const {
  if (record < 1) raise_error(ErrorCode::bad_record_number, step);
  if (reach_ == Reach::any_size) {
    return record_offset(static_cast<std::uint64_t>(record), record_length_);
  }
  // Checked before multiplying, so that no record number can wrap the product
  // back into range.
  if (record - 1 > 0xFFFFFFFF) raise_error(ErrorCode::bad_record_number, step);
  const std::uint64_t offset = record_offset(static_cast<std::uint64_t>(record), record_length_);
  if (offset > 0xFFFFFFFFu) raise_error(ErrorCode::bad_record_number, step);
  return offset;
}

// Whether bytes [offset, offset + length) are to be taken from the window,
// which is filled from offset on when it does not hold them. A block that
// cannot be read does not end the run by itself: from then on the file is
// read one record at a time, so that a fault surfaces at the record it lies
// in, with the error that record's own read gives.
bool RecordFile::window_covers(std::uint64_t offset, std::size_t length) {
  if (!reads_ahead_) return false;
  if (!window_.holds(offset, length) &&
      window_.fill(files_, handle_, offset, record_length_) != ErrorCode::none) {
    reads_ahead_ = false;
    return false;
  }
  return true;
}

std::size_t RecordFile::read(std::int64_t record, std::span<std::uint8_t> buffer, Step step) {
  const std::uint64_t offset = offset_of(record, step);
  buffer = buffer.first(std::min(buffer.size(), record_length_));
  if (window_covers(offset, buffer.size())) return window_.copy_out(offset, buffer);
  const TransferResult got = files_.read_at(handle_, offset, buffer);
  if (got.error != ErrorCode::none) raise_error(got.error, step);
  zero_after_end(buffer, got.bytes);
  return got.bytes;
}

std::uint8_t RecordFile::read_byte(std::int64_t record, std::size_t at,
                                   std::span<std::uint8_t> buffer, Step step) {
  const std::uint64_t offset = offset_of(record, step);
  if (at < record_length_ && window_covers(offset, record_length_)) {
    return window_.byte_at(offset + at);
  }
  const std::size_t length = std::min(buffer.size(), record_length_);
  read(record, buffer, step);
  return at < length ? buffer[at] : 0;
}

void RecordFile::write(std::int64_t record, std::span<const std::uint8_t> buffer, Step step) {
  const std::uint64_t offset = offset_of(record, step);
  if (write_refusal_ != ErrorCode::none) raise_error(write_refusal_, step);
  buffer = buffer.first(std::min(buffer.size(), record_length_));
  const TransferResult put = files_.write_at(handle_, offset, buffer);
  if (put.bytes < buffer.size() &&
      (put.error == ErrorCode::none || put.error == ErrorCode::disk_full)) {
    close_ignoring_errors();
    raise_error(ErrorCode::disk_full, step);
  }
  if (put.error != ErrorCode::none) raise_error(put.error, step);
}

void RecordFile::sync(Step step) {
  if (const ErrorCode refused = files_.sync(handle_); refused != ErrorCode::none) {
    raise_error(refused, step);
  }
}

void RecordFile::close(Step step) {
  if (!handle_.is_open()) return;
  const ErrorCode refused = files_.close(handle_);
  forget_file();
  if (refused != ErrorCode::none) raise_error(refused, step);
}

std::uint64_t RecordFile::size(Step step) {
  const SizeResult size = files_.size(handle_);
  if (size.error != ErrorCode::none) raise_error(size.error, step);
  return size.bytes;
}

void RecordFile::close_ignoring_errors() {
  if (!handle_.is_open()) return;
  static_cast<void>(files_.close(handle_));
  forget_file();
}

void RecordFile::forget_file() {
  handle_ = FileHandle{};
  reads_ahead_ = false;
  window_.clear();
}

}  // namespace tolka
