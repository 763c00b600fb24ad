#include "platform/posix/posix_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_terminal_mode.h"
#include "platform/terminal_keys.h"
#include "platform/user_locale.h"

namespace tolka {
namespace {

// How often the terminal is asked for keys when none are waiting here: the
// program polls before every area, and a system call per area would cost a
// fast run a good part of its time, while a key seen a millisecond later
// makes no difference to the person who typed it.
constexpr auto key_check_interval = std::chrono::milliseconds(1);
// How long the rest of a terminal sequence may take after its Escape.
constexpr int sequence_wait_ms = 50;
// The pause before "Hit any key" takes a key, so a key still held from the
// run does not end it at once.
constexpr auto prompt_pause = std::chrono::milliseconds(200);

bool terminal_is_smart() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

bool in_foreground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

// The size the terminal reports; 80 by 25 when it reports none.
TerminalSize terminal_size_of(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

// Waits until fd takes more bytes: an output that another process made
// non-blocking is slow, not refused.
void wait_until_writable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

// Writes all bytes to fd; the error that stopped it, or none.
ErrorCode write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_until_writable(fd);
      continue;
    }
    if (n < 0) return error_from_errno(errno);
    if (n == 0) return ErrorCode::disk_full;  // nothing more fits
    done += static_cast<std::size_t>(n);
  }
  return ErrorCode::none;
}

// Waits up to timeout_ms (-1: for ever) for standard input to be readable.
// POLLHUP and errors count as readable: the read then reports them.
bool input_ready(int timeout_ms) {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  int polled;
  do {
    polled = ::poll(&ready, 1, timeout_ms);
  } while (polled < 0 && errno == EINTR);
  return polled > 0;
}

}  // namespace

PosixConsole::PosixConsole(bool take_keys) {
  output_is_console_ = isatty(STDOUT_FILENO) == 1 && terminal_is_smart();
  const bool input_is_terminal = isatty(STDIN_FILENO) == 1;
  input_is_console_ = take_keys && input_is_terminal && in_foreground(STDIN_FILENO);
  // A terminal that belongs to another job would stop this process at the
  // first read, so it gives no keys at all.
  input_ended_ = !take_keys || (input_is_terminal && !input_is_console_);
  if (output_is_console_) utf8_ = user_locale_is_utf8();
  restore_terminal_on_signals();
  if (input_is_console_) enter_raw_keyboard_mode();
}

PosixConsole::~PosixConsole() {
  flush();
  restore_terminal();
}

void PosixConsole::write(std::string_view bytes) {
  if (pending_.add(bytes)) flush();
}

void PosixConsole::flush() {
  if (pending_.empty()) return;
  pending_.written(pending_.bytes().size(), write_all(STDOUT_FILENO, pending_.bytes()));
}

void PosixConsole::write_to_error_output(std::string_view bytes) {
  static_cast<void>(write_all(STDERR_FILENO, bytes));
}

TerminalSize PosixConsole::window_size() const { return terminal_size_of(STDOUT_FILENO); }

void PosixConsole::set_restore_bytes(std::string_view bytes) { set_terminal_restore_bytes(bytes); }

std::string PosixConsole::poll_key() {
  if (input_ended_) return {};
  return input_is_console_ ? next_typed_key() : next_stream_byte();
}

std::string PosixConsole::next_stream_byte() {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  int polled;
  do {
    polled = ::poll(&ready, 1, 0);
  } while (polled < 0 && errno == EINTR);
  if (polled <= 0) return {};
  if ((ready.revents & POLLNVAL) != 0) {
    input_ended_ = true;
    return {};
  }
  char key = 0;
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &key, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 1) return std::string(1, key);
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) input_ended_ = true;
  return {};
}

// Reads what the terminal has for us, waiting up to timeout_ms for the
// first byte. Returns whether anything came.
bool PosixConsole::read_typed(int timeout_ms) {
  if (input_ended_ || !input_ready(timeout_ms)) return false;
  char bytes[64];
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    input_ended_ = true;  // the terminal hung up
    return false;
  }
  typed_.append(bytes, static_cast<std::size_t>(n));
  return true;
}

// One key per call. A sequence that has begun but not ended gets a short
// wait for the rest; what is there by then decides (a lone Escape is the
// Escape key).
std::string PosixConsole::next_typed_key() {
  if (typed_.empty()) {
    const auto checked_at = std::chrono::steady_clock::now();
    if (checked_at < next_key_check_) return {};
    next_key_check_ = checked_at + key_check_interval;
    read_typed(0);
  }
  DecodedKey decoded = decode_key(typed_, false);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(sequence_wait_ms);
  while (decoded.length == 0 && !typed_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    const bool more = left > 0 && read_typed(static_cast<int>(left));
    decoded = decode_key(typed_, !more);
  }
  typed_.erase(0, decoded.length);
  return decoded.key;
}

void PosixConsole::wait_for_any_key() {
  flush();
  if (!input_is_console_) return;
  std::this_thread::sleep_for(prompt_pause);
  typed_.clear();
  tcflush(STDIN_FILENO, TCIFLUSH);
  read_typed(-1);
  // The rest of the key's bytes (an extended key is a sequence) go with it.
  while (read_typed(sequence_wait_ms)) {
  }
  typed_.clear();
}

}  // namespace tolka
