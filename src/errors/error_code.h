// The closed set of failures the program can end with. Each host maps its own
// error numbers onto these; the error report turns each into its fixed message.
#pragma once

namespace tolka {

enum class ErrorCode {
  none,
  illegal_function_call,
  feature_unavailable,
  file_not_found,
  path_not_found,
  bad_file_name,
  device_unavailable,
  too_many_files,
  permission_denied,
  access_error,
  disk_full,
  disk_not_ready,
  disk_media_error,
  device_io_error,
  bad_record_number,
  out_of_memory,
};

}  // namespace tolka
