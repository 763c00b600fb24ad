// A file system that passes every call to another one until a chosen call
// fails: the K-th open, create, read, write, sync or close (counted per
// kind) and every later call of that kind give a chosen error, the way a
// disk that has gone bad keeps failing. Failing the later calls too keeps a
// fallback (another access mode, a second open) from hiding the fault. A
// fault may instead sit at one byte of the files, like a bad spot on a disk:
// then only the reads that take in that byte count, and from the K-th on
// they fail.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "platform/file_system.h"

namespace tolka::testing {

enum class FileCall { open, create, read, write, sync, close };

struct Fault {
  FileCall call = FileCall::open;
  int nth = 0;  // 1 for the first call of that kind; 0: never fail
  ErrorCode error = ErrorCode::none;
  // A failing write may still store its first bytes, as a full disk does.
  std::size_t bytes_stored = 0;
  // For reads: the offset of the bad spot.
  std::optional<std::uint64_t> bad_offset;
};

class FaultyFileSystem final : public ViewerFileSystem {
 public:
  FaultyFileSystem(ViewerFileSystem& inner, Fault fault) : inner_(inner), fault_(fault) {}

  OpenResult open(FilePath path, Access access) override;
  ErrorCode create(FilePath path) override;
  // What the next create would give, the fault included; counts no call.
  ErrorCode check_create(FilePath path) override;
  FoundFile find(FilePath path) override { return inner_.find(path); }
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override;
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override;
  SizeResult size(FileHandle file) override { return inner_.size(file); }
  ErrorCode sync(FileHandle file) override;
  // A failing close still closes, as the host's does.
  ErrorCode close(FileHandle file) override;

  // Calls of each kind so far (indexed by FileCall), the failed ones included.
  using Counts = std::array<int, 6>;
  const Counts& all_calls() const { return calls_; }
  int writes_stored() const { return writes_stored_; }  // writes that fully succeeded
  bool fired() const { return fired_; }

 private:
  // Counts the call; true when it is to fail.
  bool fails(FileCall call);
  bool read_fails(std::uint64_t offset, std::size_t length);

  ViewerFileSystem& inner_;
  Fault fault_;
  Counts calls_{};
  int bad_spot_reads_ = 0;
  int writes_stored_ = 0;
  bool fired_ = false;
};

}  // namespace tolka::testing
