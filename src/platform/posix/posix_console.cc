#include "platform/posix/posix_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tolka {
namespace {

constexpr std::size_t flush_threshold = 8192;

bool terminal_is_smart() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

bool in_foreground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

}  // namespace

PosixConsole::PosixConsole() {
  output_is_console_ = isatty(STDOUT_FILENO) == 1 && terminal_is_smart();
  input_is_console_ = isatty(STDIN_FILENO) == 1 && in_foreground(STDIN_FILENO);
  pending_.reserve(flush_threshold * 2);
}

PosixConsole::~PosixConsole() { flush(); }

void PosixConsole::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= flush_threshold) flush();
}

void PosixConsole::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // output closed or failing: nothing more can be shown
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

std::string PosixConsole::poll_key() {
  if (input_ended_) return {};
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

void PosixConsole::wait_for_any_key() {
  flush();
  char key = 0;
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &key, 1);
  } while (n < 0 && errno == EINTR);
}

}  // namespace tolka
