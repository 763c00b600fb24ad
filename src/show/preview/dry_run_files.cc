/*
 * Answers a run's file calls from two tables: answers_ keeps what each real open gave, or that a
 * create was accepted, and handles_ maps the handle values given to the run to an index in
 * answers_. An open finds or adds an answer and takes a slot; reads, writes and sizes go from slot
 * back to answer. Closing frees only the slot, so the real files stay open until the destructor.
 */
#include "show/preview/dry_run_files.h"

namespace tolka::show {

DryRunFileSystem::~DryRunFileSystem() {
  // Nothing was written through the real files: a refused close loses nothing.
  for (const Answer& answer : answers_) {
    if (answer.real.handle.is_open()) static_cast<void>(real_.close(answer.real.handle));
  }
}

// A created answer wins whatever the access. The search goes on past a match because the created
// one can come later: a failed read_write open is answers_[0], the create adds answers_[1], and
// the next open must find the second.
const DryRunFileSystem::Answer* DryRunFileSystem::answer_for(FilePath path, Access access) const {
  const Answer* found = nullptr;
  for (const Answer& answer : answers_) {
    if (answer.dos != path.dos || answer.typed != path.typed) continue;
    if (answer.created) return &answer;
    if (answer.access == access) found = &answer;
  }
  return found;
}

// Slots hold an index, not a pointer, because answers_ moves its elements when it grows. The
// lowest free slot is reused: with 0 and 2 open, the next handle is 1.
OpenResult DryRunFileSystem::hand_out(std::size_t answer) {
  const Answer& given = answers_[answer];
  if (!given.created && given.real.error != ErrorCode::none) return {given.real.error};
  std::size_t slot = 0;
  while (slot < handles_.size() && handles_[slot].open) ++slot;
  if (slot == handles_.size()) handles_.emplace_back();
  handles_[slot] = {answer, true};
  return {ErrorCode::none, FileHandle{static_cast<std::intptr_t>(slot)}};
}

OpenResult DryRunFileSystem::open(FilePath path, Access access) {
  if (const Answer* known = answer_for(path, access)) {
    return hand_out(static_cast<std::size_t>(known - answers_.data()));
  }
  answers_.push_back(
      {std::string(path.dos), std::string(path.typed), access, real_.open(path, access), false});
  return hand_out(answers_.size() - 1);
}

ErrorCode DryRunFileSystem::create(FilePath path) {
  const Answer* known = answer_for(path, Access::read_write);
  if (known != nullptr && known->created) return ErrorCode::none;
  const ErrorCode refused = real_.check_create(path);
  if (refused == ErrorCode::none) {
    answers_.push_back(
        {std::string(path.dos), std::string(path.typed), Access::read_write, {}, true});
  }
  return refused;
}

const DryRunFileSystem::Answer& DryRunFileSystem::answer_of(FileHandle file) const {
  return answers_[handles_.at(static_cast<std::size_t>(file.value)).answer];
}

TransferResult DryRunFileSystem::read_at(FileHandle file, std::uint64_t offset,
                                         std::span<std::uint8_t> buffer) {
  const Answer& answer = answer_of(file);
  if (answer.created) return {};
  return real_.read_at(answer.real.handle, offset, buffer);
}

TransferResult DryRunFileSystem::write_at(FileHandle file, std::uint64_t offset,
                                          std::span<const std::uint8_t> buffer) {
  // A write that ends exactly at the limit passes: with a limit of 100, 10 bytes at offset 90 are
  // taken and 11 are refused.
  if (offset + buffer.size() > write_limit(file)) return {ErrorCode::disk_full};
  return {ErrorCode::none, buffer.size()};
}

std::uint64_t DryRunFileSystem::write_limit(FileHandle file) {
  const Answer& answer = answer_of(file);
  return real_.write_limit(answer.created ? FileHandle{} : answer.real.handle);
}

SizeResult DryRunFileSystem::size(FileHandle file) {
  const Answer& answer = answer_of(file);
  if (answer.created) return {};
  return real_.size(answer.real.handle);
}

ErrorCode DryRunFileSystem::close(FileHandle file) {
  handles_.at(static_cast<std::size_t>(file.value)).open = false;
  return ErrorCode::none;
}

}  // namespace tolka::show
