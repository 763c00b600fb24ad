/*
 * Serves file calls from a map of path text to bytes. Opening a file appends an entry to a handle
 * list and returns its index; later calls go from that entry back to the map by path, so handles
 * on one path share the same bytes. Closing blanks the entry's path but keeps the entry, so handle
 * values are not reused. A path must stay in the map while a handle on it is open.
 */
#include "support/memory_file_system.h"

#include <algorithm>

namespace tolka::testing {

OpenResult MemoryFileSystem::open(FilePath path, Access access) {
  const std::string_view dos_path = path.dos;
  ++opens;
  // Checked before the files, so a path listed in both is refused as a folder.
  if (folders.contains(dos_path)) return {ErrorCode::access_error};
  auto file = files.find(dos_path);
  if (file == files.end()) return {ErrorCode::file_not_found};
  // Reached only for an existing file: a missing one gives file_not_found even when listed here.
  if (auto refusal = refuse_writing.find(dos_path);
      refusal != refuse_writing.end() && access != Access::read_only) {
    return {refusal->second};
  }
  handles_.push_back({std::string(dos_path), access});
  return {ErrorCode::none, FileHandle{static_cast<std::intptr_t>(handles_.size() - 1)}};
}

ErrorCode MemoryFileSystem::create(FilePath path) {
  ++creates;
  if (const ErrorCode refused = check_create(path); refused != ErrorCode::none) return refused;
  // An existing file keeps its bytes, and the call still succeeds.
  files.try_emplace(std::string(path.dos));
  return ErrorCode::none;
}

ErrorCode MemoryFileSystem::check_create(FilePath path) {
  const auto refusal = refuse_creating.find(path.dos);
  return refusal == refuse_creating.end() ? ErrorCode::none : refusal->second;
}

// Does not consult files, so a path with no file gets its name back too.
FoundFile MemoryFileSystem::find(FilePath path) {
  FoundFile found;
  found.host_name.assign(path.dos);
  found.is_folder = folders.contains(path.dos);
  return found;
}

TransferResult MemoryFileSystem::read_at(FileHandle file, std::uint64_t offset,
                                         std::span<std::uint8_t> buffer) {
  ++reads;
  const OpenFile& open_file = handles_.at(static_cast<std::size_t>(file.value));
  if (open_file.path.empty() || open_file.access == Access::write_only) {
    return {ErrorCode::access_error};
  }
  const std::string& bytes = files.find(open_file.path)->second;
  if (offset >= bytes.size()) return {};
  // Below the size, so the offset fits a size_t on any host.
  const auto start = static_cast<std::size_t>(offset);
  // A read across the end is cut short: 4 bytes asked at offset 8 of a 10-byte file give 2.
  const std::size_t n = std::min(buffer.size(), bytes.size() - start);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), n, buffer.begin());
  return {ErrorCode::none, n};
}

TransferResult MemoryFileSystem::write_at(FileHandle file, std::uint64_t offset,
                                          std::span<const std::uint8_t> buffer) {
  ++writes;
  const OpenFile& open_file = handles_.at(static_cast<std::size_t>(file.value));
  if (open_file.path.empty() || open_file.access == Access::read_only) {
    return {ErrorCode::access_error};
  }
  std::string& bytes = files.find(open_file.path)->second;
  // A file in memory cannot reach past the address space (4 GiB on a 32-bit
  // host): the disk is full there.
  if (offset > bytes.max_size() - buffer.size()) return {ErrorCode::disk_full};
  const auto start = static_cast<std::size_t>(offset);
  // Writing past the end fills the gap with zeros: 2 bytes at offset 10 of a 4-byte file make it
  // 12 long, with 4 to 9 zero. A write inside the file never shortens it.
  if (bytes.size() < start + buffer.size()) bytes.resize(start + buffer.size(), '\0');
  std::copy(buffer.begin(), buffer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
  return {ErrorCode::none, buffer.size()};
}

SizeResult MemoryFileSystem::size(FileHandle file) {
  const OpenFile& open_file = handles_.at(static_cast<std::size_t>(file.value));
  if (open_file.path.empty()) return {ErrorCode::access_error};
  return {ErrorCode::none, files.find(open_file.path)->second.size()};
}

ErrorCode MemoryFileSystem::sync(FileHandle file) {
  ++syncs;
  const OpenFile& open_file = handles_.at(static_cast<std::size_t>(file.value));
  if (open_file.path.empty()) return ErrorCode::access_error;
  // Records successful syncs only, while the counter above includes those on closed handles.
  synced.push_back(open_file.path);
  return ErrorCode::none;
}

ErrorCode MemoryFileSystem::close(FileHandle file) {
  ++closes;
  handles_.at(static_cast<std::size_t>(file.value)).path.clear();
  return ErrorCode::none;
}

int MemoryFileSystem::open_handles() const {
  return static_cast<int>(std::count_if(handles_.begin(), handles_.end(),
                                        [](const OpenFile& f) { return !f.path.empty(); }));
}

}  // namespace tolka::testing
