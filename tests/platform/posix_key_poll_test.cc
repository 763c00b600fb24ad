// Keys from a standard input that is not a terminal: a byte when one is
// waiting, nothing otherwise, and the end of input only means no more keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/posix_console.h"

namespace tolka {
namespace {

// Runs body in a child whose standard input is the read end of a pipe; the
// parent feeds it with feed(write_end). Returns the child's exit status.
template <typename Body, typename Feed>
int with_piped_input(Body body, Feed feed) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[1]);
    dup2(ends[0], STDIN_FILENO);
    _exit(body() ? 0 : 1);
  }
  close(ends[0]);
  feed(ends[1]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PosixKeyPoll, SilentPipeNeverBlocksAndItsEndIsNoMoreKeys) {
  int polled[2];   // child -> parent: the first poll is done
  int written[2];  // parent -> child: the key is written and the pipe closed
  ASSERT_EQ(pipe(polled), 0);
  ASSERT_EQ(pipe(written), 0);
  const int status = with_piped_input(
      [&] {
        PosixConsole console;
        if (!console.poll_key().empty()) return false;  // nothing written yet: no wait
        char signal = 'p';
        if (write(polled[1], &signal, 1) != 1 || read(written[0], &signal, 1) != 1) return false;
        if (console.poll_key() != "k") return false;
        return console.poll_key().empty() && console.poll_key().empty();
      },
      [&](int input) {
        char signal;
        if (read(polled[0], &signal, 1) != 1) return;
        if (write(input, "k", 1) != 1) return;
        close(input);
        if (write(written[1], "w", 1) != 1) return;
      });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tolka
