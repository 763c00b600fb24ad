/*
 * Passes file calls on to an inner file system and makes those picked by the configured fault fail
 * with its error. Counters kept for each kind of call decide when, so the outcome depends on the
 * calls made before. A failed open, create, sync or read does not reach the inner system; a close
 * does, and a failed write may in part.
 */
#include "support/faulty_file_system.h"

#include <algorithm>

namespace tolka::testing {

// The call is counted first: with nth 2 the first passes, the second and all later ones fail. An
// nth of 0 turns the fault off.
bool FaultyFileSystem::fails(FileCall call) {
  const int count = ++calls_[static_cast<std::size_t>(call)];
  if (fault_.nth == 0 || call != fault_.call || count < fault_.nth) return false;
  fired_ = true;
  return true;
}

bool FaultyFileSystem::read_fails(std::uint64_t offset, std::size_t length) {
  if (!fault_.bad_offset) return fails(FileCall::read);
  ++calls_[static_cast<std::size_t>(FileCall::read)];
  const std::uint64_t bad = *fault_.bad_offset;
  // Checking bad < offset first keeps the unsigned subtraction from wrapping. A read of 512 bytes
  // at 0 covers bad offset 511 but not 512.
  if (fault_.call != FileCall::read || bad < offset || bad - offset >= length) return false;
  if (++bad_spot_reads_ < fault_.nth) return false;
  fired_ = true;
  return true;
}

OpenResult FaultyFileSystem::open(FilePath path, Access access) {
  if (fails(FileCall::open)) return {fault_.error};
  return inner_.open(path, access);
}

ErrorCode FaultyFileSystem::check_create(FilePath path) {
  const auto index = static_cast<std::size_t>(FileCall::create);
  // Looks ahead without counting, so a create that follows meets the same verdict.
  if (fault_.call == FileCall::create && fault_.nth > 0 && calls_[index] + 1 >= fault_.nth) {
    return fault_.error;
  }
  return inner_.check_create(path);
}

ErrorCode FaultyFileSystem::create(FilePath path) {
  if (fails(FileCall::create)) return fault_.error;
  return inner_.create(path);
}

ErrorCode FaultyFileSystem::sync(FileHandle file) {
  if (fails(FileCall::sync)) return fault_.error;
  return inner_.sync(file);
}

ErrorCode FaultyFileSystem::close(FileHandle file) {
  // Closed before the fault is considered, so a reported failure leaves no handle open.
  const ErrorCode closed = inner_.close(file);
  return fails(FileCall::close) ? fault_.error : closed;
}

TransferResult FaultyFileSystem::read_at(FileHandle file, std::uint64_t offset,
                                         std::span<std::uint8_t> buffer) {
  if (read_fails(offset, buffer.size())) return {fault_.error};
  return inner_.read_at(file, offset, buffer);
}

TransferResult FaultyFileSystem::write_at(FileHandle file, std::uint64_t offset,
                                          std::span<const std::uint8_t> buffer) {
  if (fails(FileCall::write)) {
    // Capped because first() must not ask for more than the buffer holds.
    const auto stored = buffer.first(std::min(fault_.bytes_stored, buffer.size()));
    if (!stored.empty()) inner_.write_at(file, offset, stored);
    return {fault_.error, stored.size()};
  }
  const TransferResult put = inner_.write_at(file, offset, buffer);
  if (put.error == ErrorCode::none && put.bytes == buffer.size()) ++writes_stored_;
  return put;
}

}  // namespace tolka::testing
