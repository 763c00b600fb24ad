#include "platform/windows/windows_file_system.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/windows/windows_errors.h"
#include "platform/windows/windows_text.h"

namespace tolka {
namespace {

// Other programs (the mailer, the BBS) may hold the same files open for any
// access while the conversion runs.
constexpr DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE;

// One transfer moves at most this much, so that its size fits a DWORD.
constexpr std::size_t largest_transfer = 1u << 30;

DWORD rights_for(Access access) {
  switch (access) {
    case Access::read_write:
      return GENERIC_READ | GENERIC_WRITE;
    case Access::write_only:
      return GENERIC_WRITE;
    case Access::read_only:
      return GENERIC_READ;
  }
  return GENERIC_READ;
}

HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

// The folder part of a path, its last separator kept ("C:\" stays the
// root); a bare name, or a drive and a name, lies in the current folder.
std::wstring folder_of(const std::wstring& name) {
  const std::size_t separator = name.find_last_of(L"\\/");
  if (separator != std::wstring::npos) return name.substr(0, separator + 1);
  if (name.size() >= 2 && name[1] == L':') return name.substr(0, 2);
  return L".";
}

// The file's index on its volume (as GetFileInformationByHandle gives it):
// another file renamed over a path, or one made again after it was
// removed, has another index. Asked without the volume's serial number,
// which costs a query of the volume at every open (under wine a round trip
// to its mount manager, which nearly doubles a run); the same path leads
// to another volume only through a folder replaced on the way, and the
// file there has the same index only by chance.
std::optional<std::uint64_t> file_index(HANDLE file) {
  IO_STATUS_BLOCK status{};
  FILE_INTERNAL_INFORMATION info{};
  if (!NT_SUCCESS(
          NtQueryInformationFile(file, &status, &info, sizeof info, FileInternalInformation))) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.IndexNumber.QuadPart);
}

// Writes the whole buffer at offset, as far as the disk takes it.
TransferResult write_whole(HANDLE file, std::uint64_t offset,
                           std::span<const std::uint8_t> buffer) {
  TransferResult result;
  while (result.bytes < buffer.size()) {
    OVERLAPPED position = at_offset(offset + result.bytes);
    const auto wanted =
        static_cast<DWORD>(std::min(buffer.size() - result.bytes, largest_transfer));
    DWORD put = 0;
    if (!WriteFile(file, buffer.data() + result.bytes, wanted, &put, &position)) {
      result.bytes += put;
      result.error = error_from_windows(GetLastError());
      break;
    }
    if (put == 0) break;  // nothing more fits
    result.bytes += put;
  }
  return result;
}

}  // namespace

WindowsFileSystem::WindowsFileSystem() {
  // A drive without a disk, or a failing one, becomes an error for the
  // program instead of a dialog box that waits for someone to answer it.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);
}

OpenResult WindowsFileSystem::open(FilePath path, Access access) {
  const std::optional<std::wstring> name = wide_from_utf8(path.dos);
  if (!name) return {ErrorCode::bad_file_name};
  const HANDLE file = CreateFileW(name->c_str(), rights_for(access), shared, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {error_from_windows(GetLastError())};
  const OpenResult opened{ErrorCode::none, FileHandle{reinterpret_cast<std::intptr_t>(file)}};
  // Every open is pinned, whatever its access: the definition file's
  // count and its records come from one file, as every record written
  // goes to one.
  const Pin* pin = pinned(path);
  const std::optional<std::uint64_t> index = file_index(file);
  if (!index) {
    // A device the system gives no index for holds no records to lose.
    if (pin == nullptr) return opened;
    CloseHandle(file);
    return {ErrorCode::access_error};
  }
  if (pin == nullptr) {
    pins_.push_back({std::string(path.dos), *index});
  } else if (*index != pin->file_index) {
    CloseHandle(file);
    return {ErrorCode::access_error};
  }
  return opened;
}

const WindowsFileSystem::Pin* WindowsFileSystem::pinned(FilePath path) const {
  for (const Pin& pin : pins_) {
    if (pin.dos == path.dos) return &pin;
  }
  return nullptr;
}

ErrorCode WindowsFileSystem::create(FilePath path) {
  const std::optional<std::wstring> name = wide_from_utf8(path.dos);
  if (!name) return ErrorCode::bad_file_name;
  if (pinned(path) != nullptr) {
    // There after all: the open that follows decides.
    if (GetFileAttributesW(name->c_str()) != INVALID_FILE_ATTRIBUTES) return ErrorCode::none;
    // The file this run opened for writing has gone: made again, it would
    // hold zero bytes where the records written before were.
    return ErrorCode::access_error;
  }
  // CREATE_NEW: a file that appeared in the meantime is left exactly as it is.
  const HANDLE file = CreateFileW(name->c_str(), GENERIC_WRITE, shared, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS ? ErrorCode::none : error_from_windows(error);
  }
  CloseHandle(file);
  return ErrorCode::none;
}

ErrorCode WindowsFileSystem::check_create(FilePath path) {
  const std::optional<std::wstring> name = wide_from_utf8(path.dos);
  if (!name) return ErrorCode::bad_file_name;
  const DWORD attributes = GetFileAttributesW(folder_of(*name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? ErrorCode::path_not_found : error_from_windows(error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ErrorCode::path_not_found;
  return ErrorCode::none;
}

FoundFile WindowsFileSystem::find(FilePath path) {
  FoundFile found;
  found.host_name.assign(path.dos);
  const std::optional<std::wstring> name = wide_from_utf8(path.dos);
  if (!name) {
    found.error = ErrorCode::bad_file_name;
    return found;
  }
  const DWORD attributes = GetFileAttributesW(name->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) found.error = error_from_windows(error);
    return found;
  }
  found.is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return found;
}

TransferResult WindowsFileSystem::read_at(FileHandle file, std::uint64_t offset,
                                          std::span<std::uint8_t> buffer) {
  TransferResult result;
  while (result.bytes < buffer.size()) {
    OVERLAPPED position = at_offset(offset + result.bytes);
    const auto wanted =
        static_cast<DWORD>(std::min(buffer.size() - result.bytes, largest_transfer));
    DWORD got = 0;
    if (!ReadFile(handle_of(file), buffer.data() + result.bytes, wanted, &got, &position)) {
      const DWORD error = GetLastError();
      // Reading at or past the end of a file is the end, not a failure.
      if (error != ERROR_HANDLE_EOF) result.error = error_from_windows(error);
      break;
    }
    if (got == 0) break;
    result.bytes += got;
  }
  return result;
}

TransferResult WindowsFileSystem::write_at(FileHandle file, std::uint64_t offset,
                                           std::span<const std::uint8_t> buffer) {
  const HANDLE handle = handle_of(file);
  // A file that has no size (a device) is written as it is.
  LARGE_INTEGER size_before{};
  const bool sized = GetFileSizeEx(handle, &size_before) != FALSE;
  const auto old_size = static_cast<std::uint64_t>(size_before.QuadPart);
  const bool grows = sized && offset + buffer.size() > old_size;
  // The part past the old end first: should the disk fill up, nothing
  // inside the old size has changed yet, and putting the size back leaves
  // the file as it was.
  const std::size_t inside =
      grows && offset < old_size ? static_cast<std::size_t>(old_size - offset) : 0;
  TransferResult result = write_whole(handle, offset + inside, buffer.subspan(inside));
  if (inside > 0) {
    if (result.bytes == buffer.size() - inside) {
      const TransferResult head = write_whole(handle, offset, buffer.first(inside));
      result = {head.error, head.bytes == inside ? buffer.size() : head.bytes};
    } else {
      result.bytes = 0;
    }
  }
  // A full disk cut the write short: the file gets its size back, so that
  // it ends in a whole record, not in part of a new one.
  if (result.bytes < buffer.size() && grows &&
      (result.error == ErrorCode::none || result.error == ErrorCode::disk_full)) {
    FILE_END_OF_FILE_INFO end_of_file{};
    end_of_file.EndOfFile.QuadPart = size_before.QuadPart;
    SetFileInformationByHandle(handle, FileEndOfFileInfo, &end_of_file, sizeof end_of_file);
  }
  return result;
}

SizeResult WindowsFileSystem::size(FileHandle file) {
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(handle_of(file), &bytes)) return {error_from_windows(GetLastError())};
  return {ErrorCode::none, static_cast<std::uint64_t>(bytes.QuadPart)};
}

ErrorCode WindowsFileSystem::sync(FileHandle file) {
  if (FlushFileBuffers(handle_of(file))) return ErrorCode::none;
  return error_from_windows(GetLastError());
}

ErrorCode WindowsFileSystem::close(FileHandle file) {
  if (!file.is_open() || CloseHandle(handle_of(file))) return ErrorCode::none;
  return error_from_windows(GetLastError());
}

}  // namespace tolka
