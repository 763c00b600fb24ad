// A small tmpfs mounted over a folder for the length of a test, for faults a
// normal folder cannot show (a full disk, a read-only file system). Needs the
// right to mount (root); without it mounted() is false and the test skips.
#pragma once

#include <filesystem>
#include <string>

namespace tolka::testing {

class TmpfsMount {
 public:
  // options as for mount -o, e.g. "size=64k".
  TmpfsMount(std::filesystem::path where, const std::string& options);
  // Unmounts lazily, so a file still open cannot keep the mount alive.
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  // Makes the file system read-only; false (and why_not) when refused.
  bool remount_read_only();

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace tolka::testing
