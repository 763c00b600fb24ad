#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolka {

// The stand-in is the read end of an empty pipe whose write end is closed:
// a read gives the end of input at once, a write is refused (EBADF). It
// needs nothing from the file system, not even a null device.
void occupy_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower numbers are taken, so the read end gets fd itself; the
    // write end, above it, goes again.
    int ends[2];
    if (::pipe(ends) != 0) return;
    ::close(ends[1]);
  }
}

}  // namespace tolka
