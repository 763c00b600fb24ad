/*
 * Reads a file in 64 KiB steps into one growing vector; a read that brings less than a full step
 * ends it. OpenFile closes the handle on every way out, raised errors included.
 */
#include "show/whole_file.h"

#include "errors/failure.h"

namespace tolka::show {
namespace {

constexpr std::size_t chunk_size = 64 * 1024;
// Record offsets are 32-bit; a larger file is no data file of ours.
constexpr std::uint64_t largest_file = 0xFFFFFFFFu;

class OpenFile {
 public:
  OpenFile(FileSystem& files, FileHandle handle) : files_(files), handle_(handle) {}
  ~OpenFile() { files_.close(handle_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  FileHandle handle() const { return handle_; }

 private:
  FileSystem& files_;
  FileHandle handle_;
};

}  // namespace

std::vector<std::uint8_t> read_whole_file(FileSystem& files, std::string_view dos_path) {
  const OpenResult opened = files.open(dos_path, Access::read_only);
  if (opened.error != ErrorCode::none) raise_error(opened.error, Step::show_open);
  const OpenFile file(files, opened.handle);

  std::vector<std::uint8_t> bytes;
  for (;;) {
    const std::size_t start = bytes.size();
    // start is a multiple of 65536 here, so this first holds at 4294967296; a file of exactly
    // largest_file bytes still ends with a short read before that.
    if (start > largest_file) raise_error(ErrorCode::bad_record_number, Step::show_read);
    bytes.resize(start + chunk_size);
    const TransferResult got =
        files.read_at(file.handle(), start, std::span(bytes).subspan(start, chunk_size));
    if (got.error != ErrorCode::none) raise_error(got.error, Step::show_read);
    // Drops the room the read did not fill. A file of exactly 65536 bytes needs a second read,
    // which brings 0 bytes.
    bytes.resize(start + got.bytes);
    if (got.bytes < chunk_size) return bytes;
  }
}

}  // namespace tolka::show
