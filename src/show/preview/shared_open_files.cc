/*
 * Counts the users of each open real file, so that opens which can share it get the same handle
 * and the real close waits for the last of them; a file open only for reading cannot serve an open
 * for writing.
 */
#include "show/preview/shared_open_files.h"

#include <algorithm>

namespace tolka::show {

OpenResult SharedOpenFiles::open(FilePath path, Access access) {
  for (OpenFile& file : open_) {
    if (file.dos != path.dos || file.typed != path.typed) continue;
    if (file.access == access ||
        (file.access == Access::read_write && access == Access::read_only)) {
      ++file.users;
      return {ErrorCode::none, file.handle};
    }
  }
  const OpenResult opened = real_.open(path, access);
  if (opened.error == ErrorCode::none) {
    open_.push_back({std::string(path.dos), std::string(path.typed), access, opened.handle, 1});
  }
  return opened;
}

ErrorCode SharedOpenFiles::close(FileHandle file) {
  const auto shared = std::find_if(open_.begin(), open_.end(), [&](const OpenFile& open_file) {
    return open_file.handle.value == file.value;
  });
  if (shared != open_.end()) {
    if (--shared->users > 0) return ErrorCode::none;
    // The entry goes before the real close, so a refused close leaves nothing to share.
    open_.erase(shared);
  }
  return real_.close(file);
}

}  // namespace tolka::show
