#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolka {
namespace {

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// The lowest free number is fd itself, since the lower ones are taken. The
// null device opened for reading needs one descriptor, which is all a
// descriptor limit may leave. Where there is no null device (a bare
// chroot), the read end of an empty pipe whose write end is closed does the
// same, but it needs two free descriptors for a moment.
bool occupy(int fd, const char* null_device) {
  int stand_in;
  do {
    stand_in = ::open(null_device, O_RDONLY | O_NOCTTY);
  } while (stand_in < 0 && errno == EINTR);
  if (stand_in == fd) return true;
  if (stand_in >= 0) ::close(stand_in);  // not where it belongs: give it up
  int ends[2];
  if (::pipe(ends) != 0) return false;
  ::close(ends[1]);
  if (ends[0] == fd) return true;
  ::close(ends[0]);
  return false;
}

}  // namespace

bool occupy_closed_standard_descriptors(const char* null_device) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (is_closed(fd) && !occupy(fd, null_device)) return false;
  }
  return true;
}

}  // namespace tolka
