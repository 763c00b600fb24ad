/*
 * Reads message base records by number from a file that the reader either opens itself or borrows
 * already open. Both constructors leave file_, size_ and exists_ set, and read relies on these
 * three alone, whichever way the file came.
 */
#include "show/reading/record_reader.h"

#include "files/message_base_record.h"
#include "files/record_position.h"
#include "show/output/show_failure.h"

namespace tolka::show {

// file_ can be taken from own_file_ because own_file_ is declared before it and so is initialised
// first.
RecordReader::RecordReader(FileSystem& files, FilePath path, std::string shown_name,
                           IfMissing if_missing)
    : own_file_(std::make_unique<RecordFile>(files)),
      file_(own_file_.get()),
      shown_name_(std::move(shown_name)) {
  ErrorCode error = file_->open(path, message_base::record_size, OpenMode::input);
  if (error == ErrorCode::none) {
    const SizeResult size = file_->size();
    error = size.error;
    size_ = size.bytes;
  }
  if (error != ErrorCode::none) {
    file_->close_ignoring_errors();
    // With size_ at 0 and exists_ still false, a missing file that is allowed acts as one without
    // records.
    size_ = 0;
    if (error == ErrorCode::file_not_found && if_missing == IfMissing::read_as_empty) return;
    raise_file_failure(shown_name_, error);
  }
  file_->read_as(message_base::record_size, Reach::any_size);
  exists_ = true;
}

// own_file_ stays null here: the caller keeps the RecordFile, which must outlive this reader.
RecordReader::RecordReader(RecordFile& file, std::uint64_t size, std::string shown_name)
    : file_(&file), shown_name_(std::move(shown_name)), size_(size), exists_(true) {
  file_->read_as(message_base::record_size, Reach::any_size);
}

std::size_t RecordReader::read(std::uint64_t n, std::span<std::uint8_t> record) {
  // Past the end nothing is read: the records a run adds are all zero here.
  if (!exists_ || record_bytes_in_file(n, record.size(), size_) == 0) {
    zero_after_end(record, 0);
    return 0;
  }
  const TransferResult got = file_->read(static_cast<std::int64_t>(n), record);
  if (got.error != ErrorCode::none) raise_file_failure(shown_name_, got.error);
  return got.bytes;
}

}  // namespace tolka::show
