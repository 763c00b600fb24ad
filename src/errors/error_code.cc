/*
 * Maps each error code to a string literal, so the returned view stays valid for the whole run and
 * getting it allocates nothing, which the report made when memory has run out depends on. The
 * switch has no default label, so a compiler can warn about a code added without a message.
 */
#include "errors/error_code.h"

namespace tolka {

std::string_view error_message(ErrorCode error) {
  switch (error) {
    case ErrorCode::none:
      return "No error";
    case ErrorCode::illegal_function_call:
      return "Illegal function call";
    case ErrorCode::feature_unavailable:
      return "Feature unavailable";
    case ErrorCode::file_not_found:
      return "File not found";
    case ErrorCode::path_not_found:
      return "Path not found";
    case ErrorCode::bad_file_name:
      return "Bad file name";
    case ErrorCode::device_unavailable:
      return "Device unavailable";
    case ErrorCode::too_many_files:
      return "Too many files";
    case ErrorCode::permission_denied:
      return "Permission denied";
    case ErrorCode::access_error:
      return "Path/File access error";
    case ErrorCode::disk_full:
      return "Disk full";
    case ErrorCode::disk_not_ready:
      return "Disk not ready";
    case ErrorCode::disk_media_error:
      return "Disk-media error";
    case ErrorCode::device_io_error:
      return "Device I/O error";
    case ErrorCode::bad_record_number:
      return "Bad record number";
    case ErrorCode::out_of_memory:
      return "Out of memory";
  }
  // Reached only by a value outside the named codes, such as a cast integer.
  return "Unprintable error";
}

}  // namespace tolka
