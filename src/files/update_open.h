// How a run opens a file it writes: for reading and writing, else
// write-only, else read-only, and then its first write fails with the reason
// reading and writing was refused. A missing file is created empty first,
// reported missing, or, for a forecast, only checked. The run and the
// inspection tool's forecast of a run both open this way, so that the
// forecast meets what the run meets.
#pragma once

#include "platform/file_system.h"

namespace tolka {

enum class MissingFile {
  create,      // made empty, then opened
  not_found,   // ErrorCode::file_not_found
  check_only,  // whether it could be made; nothing is created, nothing opened
};

struct UpdateOpen {
  OpenResult opened;  // the error, or the open file
  // Why writing is impossible when only a read-only open was granted.
  ErrorCode write_refusal = ErrorCode::none;
  // MissingFile::check_only: the file is missing and could be made.
  bool would_create = false;
};

UpdateOpen open_for_update(FileSystem& files, FilePath path, MissingFile missing);

// What a run that opens path for update would meet, found through the same
// opens without writing, creating or changing anything: the error its open
// would end with, else the error its first write would end with.
struct UpdateForecast {
  ErrorCode open_error = ErrorCode::none;
  ErrorCode write_error = ErrorCode::none;
  bool creates_file = false;
};

UpdateForecast forecast_update(FileSystem& files, FilePath path);

}  // namespace tolka
