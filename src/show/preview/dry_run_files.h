// The file system a preview runs the run over, stacked on the real one. The
// run's opens and reads go to the real file system as they are;
// nothing is written, created, synced or changed. A write is taken and
// dropped (the run tells its observer what it writes), and a create is
// answered by asking the real file system whether it would succeed. A write
// the real file system would refuse before storing anything (past its write
// limit) is refused the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolka::show {

class DryRunFileSystem final : public FileSystem {
 public:
  explicit DryRunFileSystem(ViewerFileSystem& real) : real_(real) {}
  ~DryRunFileSystem() override;
  DryRunFileSystem(const DryRunFileSystem&) = delete;
  DryRunFileSystem& operator=(const DryRunFileSystem&) = delete;

  // The first open of a path for each access goes to the real file system;
  // its answer, an open file or an error, stands for every later open of
  // the same path with the same access. A file the run would have created
  // opens as an empty file.
  OpenResult open(FilePath path, Access access) override;
  // What the real create would give, asked without creating anything.
  ErrorCode create(FilePath path) override;
  TransferResult read_at(FileHandle file, std::uint64_t offset,
                         std::span<std::uint8_t> buffer) override;
  // Stores nothing and reports every byte stored; a write past the real
  // file's write limit (a new file's, for one the run would have created)
  // is refused whole.
  TransferResult write_at(FileHandle file, std::uint64_t offset,
                          std::span<const std::uint8_t> buffer) override;
  std::uint64_t write_limit(FileHandle file) override;
  SizeResult size(FileHandle file) override;
  ErrorCode sync(FileHandle) override { return ErrorCode::none; }
  // The real file stays open for the run's next open of it.
  ErrorCode close(FileHandle file) override;

 private:
  // The real file system's answer to one open, or a file the run would
  // have created (no real file behind it).
  struct Answer {
    std::string dos, typed;
    Access access = Access::read_only;
    OpenResult real;
    bool created = false;
  };
  // A handle given to the run: an index into answers_.
  struct RunHandle {
    std::size_t answer = 0;
    bool open = false;
  };

  const Answer* answer_for(FilePath path, Access access) const;
  OpenResult hand_out(std::size_t answer);
  const Answer& answer_of(FileHandle file) const;

  ViewerFileSystem& real_;
  std::vector<Answer> answers_;
  std::vector<RunHandle> handles_;
};

}  // namespace tolka::show
