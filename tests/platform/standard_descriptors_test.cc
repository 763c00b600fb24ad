// Stand-ins for closed standard descriptors, made in a child process that
// closes its own and sets its own descriptor limit, the way cron or a
// supervisor may start the program.
#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_file_system.h"

namespace tolka {
namespace {

// What the child saw, as its exit status.
enum ChildResult {
  occupied_as_closed = 0,  // each closed one is taken; reads end, writes fail
  not_occupied = 1,        // refused, and the descriptor is still free
  wrong = 2,
};

bool behaves_as_closed(int fd) {
  char byte = 0;
  return ::fcntl(fd, F_GETFD) != -1 && ::read(fd, &byte, 1) <= 0 && ::write(fd, "x", 1) < 0;
}

// In a child: closes the descriptors in closed, sets the limit, and makes
// the stand-ins with the given null device.
int stand_ins_in_child(std::initializer_list<int> closed, int limit, const char* null_device) {
  const pid_t child = fork();
  if (child == 0) {
    for (int fd : closed) ::close(fd);
    const rlimit files{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (::setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(wrong);
    if (!occupy_closed_standard_descriptors(null_device)) {
      bool one_free = false;
      for (int fd : closed) one_free = one_free || ::fcntl(fd, F_GETFD) == -1;
      _exit(one_free ? not_occupied : wrong);
    }
    for (int fd : closed) {
      if (!behaves_as_closed(fd)) _exit(wrong);
    }
    _exit(occupied_as_closed);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : wrong;
}

TEST(StandardDescriptors, EachClosedOneGetsAStandInThatNeedsOneDescriptor) {
  struct Case {
    const char* what;
    std::initializer_list<int> closed;
    int limit;
    const char* null_device;
    int result;
  };
  const Case cases[] = {
      {"input closed, room for one", {0}, 3, "/dev/null", occupied_as_closed},
      {"all three closed, room for three", {0, 1, 2}, 3, "/dev/null", occupied_as_closed},
      // Without a null device a pipe does it, where there is room for both ends.
      {"no null device, room to spare", {0, 2}, 64, "/no/null/device", occupied_as_closed},
      {"no null device, room for one", {0}, 3, "/no/null/device", not_occupied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stand_ins_in_child(c.closed, c.limit, c.null_device), c.result);
  }
}

// The file system of a process whose standard descriptor stayed free opens
// nothing, so that no data file can take its number.
TEST(StandardDescriptors, WithoutStandInsNoFileIsOpened) {
  PosixFileSystem files(false);
  EXPECT_EQ(files.open({"/dev/null", "/dev/null"}, Access::read_only).error,
            ErrorCode::too_many_files);
  EXPECT_EQ(files.create({"/tmp/NEVER.DAT", "/tmp/never.dat"}), ErrorCode::too_many_files);
}

}  // namespace
}  // namespace tolka
