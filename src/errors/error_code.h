// The closed set of failures the program can end with, and the fixed message
// of each. Each host maps its own error numbers onto these.
#pragma once

#include <string_view>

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

std::string_view error_message(ErrorCode error);

}  // namespace tolka
