#include "files/update_open.h"

namespace tolka {
namespace {

// Errors after which a narrower access mode may still be granted.
bool is_refusal(ErrorCode error) {
  return error == ErrorCode::access_error || error == ErrorCode::permission_denied;
}

}  // namespace

UpdateOpen open_for_update(FileSystem& files, FilePath path, MissingFile missing) {
  UpdateOpen result;
  result.opened = files.open(path, Access::read_write);
  if (result.opened.error == ErrorCode::file_not_found && missing != MissingFile::not_found) {
    if (missing == MissingFile::check_only) {
      const ErrorCode refused = files.check_create(path);
      result.opened = {refused};
      result.would_create = refused == ErrorCode::none;
      return result;
    }
    if (ErrorCode created = files.create(path); created != ErrorCode::none) {
      result.opened = {created};
      return result;
    }
    result.opened = files.open(path, Access::read_write);
  }
  if (!is_refusal(result.opened.error)) return result;
  const ErrorCode read_write_refusal = result.opened.error;
  // A file that is missing at a narrower try was never there to be refused:
  // the refusal came from looking it up, and is what happened.
  const auto narrower = [&](Access access) {
    result.opened = files.open(path, access);
    if (result.opened.error == ErrorCode::file_not_found) result.opened = {read_write_refusal};
  };
  narrower(Access::write_only);
  if (!is_refusal(result.opened.error)) return result;
  narrower(Access::read_only);
  if (result.opened.error == ErrorCode::none) result.write_refusal = read_write_refusal;
  return result;
}

UpdateForecast forecast_update(FileSystem& files, FilePath path) {
  const UpdateOpen opened = open_for_update(files, path, MissingFile::check_only);
  // Nothing was written through it: a refused close loses nothing.
  if (opened.opened.handle.is_open()) static_cast<void>(files.close(opened.opened.handle));
  return {opened.opened.error, opened.write_refusal, opened.would_create};
}

}  // namespace tolka
