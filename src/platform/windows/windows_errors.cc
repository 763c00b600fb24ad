/*
 * Folds Windows error numbers into the program's smaller set through one stateless switch, so
 * numbers that share a result can't be told apart afterwards and a caller that needs the
 * difference tests the number first.
 */
#include "platform/windows/windows_errors.h"

#include <windows.h>

namespace tolka {

ErrorCode error_from_windows(std::uint32_t error_number) {
  switch (error_number) {
    case ERROR_SUCCESS:
      return ErrorCode::none;
    case ERROR_FILE_NOT_FOUND:
      return ErrorCode::file_not_found;
    case ERROR_PATH_NOT_FOUND:
      return ErrorCode::path_not_found;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ErrorCode::bad_file_name;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
      return ErrorCode::device_unavailable;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ErrorCode::too_many_files;
    // Another program holding the file without sharing it, a locked range and
    // a write-protected disk all refuse this program the access it asked for.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return ErrorCode::permission_denied;
    // Kept apart from permission_denied above: a plain denial gives the same access_error as an
    // unlisted number.
    case ERROR_ACCESS_DENIED:
      return ErrorCode::access_error;
    case ERROR_NOT_READY:
      return ErrorCode::disk_not_ready;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorCode::disk_full;
    case ERROR_NOT_DOS_DISK:
    case ERROR_WRONG_DISK:
      return ErrorCode::disk_media_error;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return ErrorCode::device_io_error;
    // An unlisted number still comes back as an error, never as none. ERROR_FILE_EXISTS lands
    // here, so WindowsFileSystem::create checks for it before calling.
    default:
      return ErrorCode::access_error;
  }
}

}  // namespace tolka
