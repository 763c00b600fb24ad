/*
 * Mounts a tmpfs when constructed and detaches it when destroyed, keeping the system's error text
 * if a mount call fails.
 */
#include "support/tmpfs_mount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace tolka::testing {

TmpfsMount::TmpfsMount(std::filesystem::path where, const std::string& options)
    : where_(std::move(where)) {
  if (::mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    why_not_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
}

TmpfsMount::~TmpfsMount() {
  // Without the check, a failed mount could end in detaching something else mounted there.
  if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
}

bool TmpfsMount::remount_read_only() {
  if (::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) return true;
  why_not_ = std::string("cannot remount read-only: ") + std::strerror(errno);
  return false;
}

}  // namespace tolka::testing
