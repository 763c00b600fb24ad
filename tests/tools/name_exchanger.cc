// Swaps two names again and again (renameat2 with RENAME_EXCHANGE), as
// another user racing the programs would: name_exchanger UID FIRST SECOND
// SECONDS. Gives up root for UID first, then swaps until SECONDS have
// passed or it is ended by a signal, and leaves the names as it found them.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

volatile sig_atomic_t ended = 0;

void end(int) { ended = 1; }

// Through the system call itself: older C libraries have no wrapper.
int exchange(const char* first, const char* second) {
  return static_cast<int>(
      ::syscall(SYS_renameat2, AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: name_exchanger UID FIRST SECOND SECONDS\n");
    return 2;
  }
  const auto user = static_cast<uid_t>(std::strtoul(argv[1], nullptr, 10));
  if (::getuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
    std::perror("name_exchanger: giving up root");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = end;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[4]));
  long swaps = 0;
  while (!ended && std::chrono::steady_clock::now() < stop) {
    if (exchange(argv[2], argv[3]) != 0) {
      std::perror("name_exchanger: renameat2");
      return 1;
    }
    ++swaps;
  }
  // An even number of swaps leaves each name where it was.
  if (swaps % 2 != 0 && exchange(argv[2], argv[3]) != 0) return 1;
  return 0;
}
