#include "platform/posix/posix_terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>

namespace tolka {
namespace {

struct HandledSignal {
  int number;
  // Sent to end the process, so it may wait for the end of a write; a crash
  // signal may not (returning from it would fault again).
  bool may_wait;
  struct sigaction previous;
};

// Process-wide because the signal handlers need them; written before the
// handlers are installed, only read after.
struct TerminalState {
  termios original{};
  bool mode_changed = false;
  char restore_bytes[256] = {};
  std::size_t restore_size = 0;
  std::atomic<bool> restored{false};
  bool handlers_installed = false;
  std::atomic<bool> writing{false};
  std::atomic<int> deferred{0};  // a signal that came while writing
  HandledSignal signals[19] = {
      {SIGHUP, true, {}},   {SIGINT, true, {}},    {SIGQUIT, true, {}}, {SIGTERM, true, {}},
      {SIGPIPE, true, {}},  {SIGALRM, true, {}},   {SIGUSR1, true, {}}, {SIGUSR2, true, {}},
      {SIGSEGV, false, {}}, {SIGBUS, false, {}},   {SIGFPE, false, {}}, {SIGILL, false, {}},
      {SIGABRT, false, {}}, {SIGTRAP, false, {}},  {SIGSYS, false, {}}, {SIGXCPU, true, {}},
      {SIGXFSZ, true, {}},  {SIGVTALRM, true, {}}, {SIGPROF, true, {}},
  };
};

TerminalState state;
static_assert(std::atomic<bool>::is_always_lock_free, "used inside signal handlers");
static_assert(std::atomic<int>::is_always_lock_free, "used inside signal handlers");

void write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Restores, puts the disposition the process had back and sends the signal
// again: it is blocked while this runs and ends the process (or reaches the
// earlier handler) as soon as this returns.
// The handled signals, blocked while a handler runs and while the terminal
// is given back: a second signal that comes meanwhile waits until the
// restoration is whole, then ends the process.
sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const HandledSignal& handled : state.signals) sigaddset(&set, handled.number);
  return set;
}

void restore_and_reraise(int number) {
  const int saved_errno = errno;
  restore_terminal();
  for (const HandledSignal& handled : state.signals) {
    if (handled.number == number) sigaction(number, &handled.previous, nullptr);
  }
  raise(number);
  errno = saved_errno;
}

void on_signal(int number) {
  if (state.writing.load()) {
    for (const HandledSignal& handled : state.signals) {
      if (handled.number == number && handled.may_wait) {
        state.deferred.store(number);
        return;
      }
    }
  }
  restore_and_reraise(number);
}

}  // namespace

void enter_raw_keyboard_mode() {
  if (tcgetattr(STDIN_FILENO, &state.original) != 0) return;
  termios raw = state.original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP |
                                        BRKINT | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  state.mode_changed = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void set_terminal_restore_bytes(std::string_view bytes) {
  state.restore_size = 0;
  const std::size_t size = std::min(bytes.size(), sizeof state.restore_bytes);
  std::copy_n(bytes.begin(), size, std::begin(state.restore_bytes));
  state.restore_size = size;
}

void restore_terminal_on_signals() {
  // A second install would take this handler for the one it replaces.
  if (state.handlers_installed) return;
  state.handlers_installed = true;
  struct sigaction action {};
  action.sa_handler = on_signal;
  action.sa_mask = handled_signals();
  for (HandledSignal& handled : state.signals) {
    if (sigaction(handled.number, nullptr, &handled.previous) != 0) continue;
    if (handled.previous.sa_handler == SIG_IGN) continue;  // e.g. started by nohup
    sigaction(handled.number, &action, nullptr);
  }
}

DeferredEndSignals::DeferredEndSignals() { state.writing.store(true); }

DeferredEndSignals::~DeferredEndSignals() {
  state.writing.store(false);
  // One that came after this point is handled at once.
  if (const int number = state.deferred.exchange(0); number != 0) restore_and_reraise(number);
}

// Marked done only once it is done: a call that found it marked and returned
// at once could otherwise let the process end before the keyboard mode is
// back.
void restore_terminal() {
  const sigset_t blocked = handled_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &blocked, &before);
  if (!state.restored.load()) {
    write_all(STDOUT_FILENO, state.restore_bytes, state.restore_size);
    if (state.mode_changed) tcsetattr(STDIN_FILENO, TCSANOW, &state.original);
    state.restored.store(true);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace tolka
