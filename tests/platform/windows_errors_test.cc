/*
 * Checks how Windows error codes turn into the program's messages. Each code goes through
 * error_from_windows and the result through error_message, so a row fails when either step gives
 * something else. Several codes may share one message.
 */
#include "platform/windows/windows_errors.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "errors/error_code.h"

namespace tolka {
namespace {

TEST(WindowsErrors, EverySystemErrorHasItsMessage) {
  struct Case {
    DWORD error;
    std::string_view message;
  };
  // Two kinds of refusal stay apart: a file that another program holds (sharing or lock violation)
  // is "Permission denied", while ERROR_ACCESS_DENIED is "Path/File access error", the answer for
  // the last two rows as well.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "File not found"},
      {ERROR_PATH_NOT_FOUND, "Path not found"},
      {ERROR_INVALID_NAME, "Bad file name"},
      {ERROR_BAD_PATHNAME, "Bad file name"},
      {ERROR_FILENAME_EXCED_RANGE, "Bad file name"},
      {ERROR_INVALID_DRIVE, "Device unavailable"},
      {ERROR_BAD_UNIT, "Device unavailable"},
      {ERROR_DEV_NOT_EXIST, "Device unavailable"},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many files"},
      {ERROR_SHARING_VIOLATION, "Permission denied"},
      {ERROR_LOCK_VIOLATION, "Permission denied"},
      {ERROR_WRITE_PROTECT, "Permission denied"},
      {ERROR_ACCESS_DENIED, "Path/File access error"},
      {ERROR_NOT_READY, "Disk not ready"},
      {ERROR_DISK_FULL, "Disk full"},
      {ERROR_HANDLE_DISK_FULL, "Disk full"},
      {ERROR_NOT_DOS_DISK, "Disk-media error"},
      {ERROR_WRONG_DISK, "Disk-media error"},
      {ERROR_CRC, "Device I/O error"},
      {ERROR_SECTOR_NOT_FOUND, "Device I/O error"},
      {ERROR_GEN_FAILURE, "Device I/O error"},
      {ERROR_READ_FAULT, "Device I/O error"},
      {ERROR_WRITE_FAULT, "Device I/O error"},
      // Anything else refused the access.
      {ERROR_INVALID_PARAMETER, "Path/File access error"},
      {ERROR_NETWORK_ACCESS_DENIED, "Path/File access error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_message(error_from_windows(c.error)), c.message) << c.error;
  }
  // Success maps to none, so it is compared as a code and not by a message.
  EXPECT_EQ(error_from_windows(ERROR_SUCCESS), ErrorCode::none);
}

}  // namespace
}  // namespace tolka
