#include "files/record_file.h"

#include <algorithm>
#include <optional>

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

ErrorCode RecordFile::open(FilePath path, std::size_t record_length, OpenMode mode) {
  close_ignoring_errors();
  write_refusal_ = mode == OpenMode::input ? ErrorCode::access_error : ErrorCode::none;
  const OpenResult opened = mode == OpenMode::input
                                ? files_.open(path, Access::read_only)
                                : open_for_update(files_, path, mode, write_refusal_);
  if (opened.error != ErrorCode::none) return opened.error;
  handle_ = opened.handle;
  record_length_ = record_length;
  reach_ = Reach::run;
  reads_ahead_ = mode == OpenMode::input;
  return ErrorCode::none;
}

void RecordFile::read_as(std::size_t record_length, Reach reach) {
  record_length_ = record_length;
  reach_ = reach;
  window_.clear();
}

// Inline, as window_covers: both are asked at every record read and write,
// and used only in this file.
inline std::optional<std::uint64_t> RecordFile::offset_of(std::int64_t record) const {
  if (record < 1) return std::nullopt;
  if (reach_ == Reach::any_size) {
    return record_offset(static_cast<std::uint64_t>(record), record_length_);
  }
  // Checked before multiplying, so that no record number can wrap the product
  // back into range.
  if (record - 1 > 0xFFFFFFFF) return std::nullopt;
  const std::uint64_t offset = record_offset(static_cast<std::uint64_t>(record), record_length_);
  if (offset > 0xFFFFFFFFu) return std::nullopt;
  return offset;
}

// Whether bytes [offset, offset + length) are to be taken from the window,
// which is filled from offset on when it does not hold them. A block that
// cannot be read does not end the run by itself: from then on the file is
// read one record at a time, so that a fault surfaces at the record it lies
// in, with the error that record's own read gives.
inline bool RecordFile::window_covers(std::uint64_t offset, std::size_t length) {
  return reads_ahead_ && (window_.holds(offset, length) || refill_window(offset));
}

bool RecordFile::refill_window(std::uint64_t offset) {
  if (window_.fill(files_, handle_, offset, record_length_) == ErrorCode::none) return true;
  reads_ahead_ = false;
  return false;
}

TransferResult RecordFile::read(std::int64_t record, std::span<std::uint8_t> buffer) {
  const std::optional<std::uint64_t> offset = offset_of(record);
  if (!offset) return {ErrorCode::bad_record_number};
  buffer = buffer.first(std::min(buffer.size(), record_length_));
  if (window_covers(*offset, buffer.size()))
    return {ErrorCode::none, window_.copy_out(*offset, buffer)};
  const TransferResult got = files_.read_at(handle_, *offset, buffer);
  if (got.error != ErrorCode::none) return {got.error};
  zero_after_end(buffer, got.bytes);
  return got;
}

ByteResult RecordFile::read_byte(std::int64_t record, std::size_t at,
                                 std::span<std::uint8_t> buffer) {
  const std::optional<std::uint64_t> offset = offset_of(record);
  if (!offset) return {ErrorCode::bad_record_number};
  if (at < record_length_ && window_covers(*offset, record_length_)) {
    return {ErrorCode::none, window_.byte_at(*offset + at)};
  }
  const std::size_t length = std::min(buffer.size(), record_length_);
  if (const TransferResult got = read(record, buffer); got.error != ErrorCode::none) {
    return {got.error};
  }
  return {ErrorCode::none, at < length ? buffer[at] : std::uint8_t{0}};
}

ErrorCode RecordFile::write(std::int64_t record, std::span<const std::uint8_t> buffer) {
  const std::optional<std::uint64_t> offset = offset_of(record);
  if (!offset) return ErrorCode::bad_record_number;
  if (write_refusal_ != ErrorCode::none) return write_refusal_;
  buffer = buffer.first(std::min(buffer.size(), record_length_));
  const TransferResult put = files_.write_at(handle_, *offset, buffer);
  if (put.bytes < buffer.size() &&
      (put.error == ErrorCode::none || put.error == ErrorCode::disk_full)) {
    close_ignoring_errors();
    return ErrorCode::disk_full;
  }
  return put.error;
}

ErrorCode RecordFile::sync() { return files_.sync(handle_); }

ErrorCode RecordFile::close() {
  if (!handle_.is_open()) return ErrorCode::none;
  const ErrorCode refused = files_.close(handle_);
  forget_file();
  return refused;
}

SizeResult RecordFile::size() { return files_.size(handle_); }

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
