#include "platform/posix/posix_errors.h"

#include <cerrno>

namespace tolka {

ErrorCode error_from_errno(int error_number) {
  switch (error_number) {
    case 0:
      return ErrorCode::none;
    case ENOENT:
      return ErrorCode::file_not_found;
    case ENOTDIR:
    case ELOOP:
      return ErrorCode::path_not_found;
    case ENAMETOOLONG:
    case EINVAL:
      return ErrorCode::bad_file_name;
    case EMFILE:
    case ENFILE:
      return ErrorCode::too_many_files;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBADF:
      return ErrorCode::access_error;
    // A file busy elsewhere is the sharing conflict, as is a lease or a
    // mandatory lock another program holds on it (the open does not wait);
    // a read-only file system is the write-protected disk.
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EROFS:
      return ErrorCode::permission_denied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorCode::disk_full;
    // A network file system whose server has gone or no longer knows the
    // file fails like a device.
    case EIO:
    case ESTALE:
    case ETIMEDOUT:
      return ErrorCode::device_io_error;
    case ENXIO:
    case ENODEV:
      return ErrorCode::device_unavailable;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return ErrorCode::disk_not_ready;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return ErrorCode::disk_media_error;
#endif
    default:
      return ErrorCode::access_error;
  }
}

}  // namespace tolka
