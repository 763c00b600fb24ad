// The one table from errno values to the program's errors, for the values
// whose meaning is not plain from their name.
#include "platform/posix/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tolka {
namespace {

TEST(PosixErrors, EachErrnoGivesItsError) {
  const std::pair<int, ErrorCode> cases[] = {
      {ENOENT, ErrorCode::file_not_found},
      {ENOTDIR, ErrorCode::path_not_found},
      {ENAMETOOLONG, ErrorCode::bad_file_name},
      {EMFILE, ErrorCode::too_many_files},
      {EACCES, ErrorCode::access_error},
      {EROFS, ErrorCode::permission_denied},
      // A lease or a mandatory lock held by another program: a sharing
      // conflict.
      {EWOULDBLOCK, ErrorCode::permission_denied},
      {ENOSPC, ErrorCode::disk_full},
      {EDQUOT, ErrorCode::disk_full},
      {EIO, ErrorCode::device_io_error},
      // A network file system whose server no longer knows the file, or no
      // longer answers, fails like a device.
      {ESTALE, ErrorCode::device_io_error},
      {ETIMEDOUT, ErrorCode::device_io_error},
      // A write to a pipe whose reader has gone, a descriptor that is closed,
      // an offset on a pipe: refused access.
      {EPIPE, ErrorCode::access_error},
      {EBADF, ErrorCode::access_error},
      {ESPIPE, ErrorCode::access_error},
  };
  for (const auto& [error_number, error] : cases) {
    EXPECT_EQ(error_from_errno(error_number), error) << error_number;
  }
}

}  // namespace
}  // namespace tolka
