// Signals that ask the process to end, held off around a record's write: one
// that comes inside the held scope ends the process only once the scope is
// left, and then by that same signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/posix/posix_terminal_mode.h"

namespace tolka {
namespace {

// Raises signal inside a held scope in a child process; gives what the
// child wrote (a mark while held, another after the scope) and how it ended.
struct HeldRun {
  std::string marks;
  int status = 0;
};

HeldRun raise_while_held(int signal) {
  int marks[2];
  if (::pipe(marks) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(marks[0]);
    restore_terminal_on_signals();
    {
      const DeferredEndSignals held;
      ::raise(signal);
      if (::write(marks[1], "held ", 5) != 5) ::_exit(3);
    }
    if (::write(marks[1], "past the scope", 14) != 14) ::_exit(3);
    ::_exit(0);
  }
  ::close(marks[1]);
  HeldRun run;
  char bytes[64];
  ssize_t n;
  while ((n = ::read(marks[0], bytes, sizeof bytes)) > 0)
    run.marks.append(bytes, static_cast<std::size_t>(n));
  ::close(marks[0]);
  ::waitpid(child, &run.status, 0);
  return run;
}

TEST(SignalHold, ASignalInsideTheHeldScopeEndsTheProcessWhenTheScopeEnds) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const HeldRun run = raise_while_held(signal);
    // Alive after the signal while held; never past the scope.
    EXPECT_EQ(run.marks, "held ");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << WEXITSTATUS(run.status);
    EXPECT_EQ(WTERMSIG(run.status), signal);
  }
}

}  // namespace
}  // namespace tolka
