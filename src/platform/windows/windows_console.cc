#include "platform/windows/windows_console.h"

#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>

namespace tolka {
namespace {

constexpr std::size_t flush_threshold = 8192;

// Keys that reach the program as console control events, set by the
// console's control thread and taken by the next key poll. Windows sends
// Ctrl+Break this way; wine also sends Ctrl+C this way when the console is a
// Unix terminal.
std::atomic<bool> break_pressed{false};
std::atomic<bool> ctrl_c_pressed{false};

BOOL WINAPI keep_control_keys(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
      break_pressed = true;
      return TRUE;
    case CTRL_C_EVENT:
      ctrl_c_pressed = true;
      return TRUE;
    default:
      return FALSE;
  }
}

std::string control_event_key() {
  if (break_pressed.exchange(false)) return std::string(2, '\0');
  if (ctrl_c_pressed.exchange(false)) return std::string(1, '\x03');
  return {};
}

bool is_console(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

int next_getch() { return _getch(); }

// A wait on the input handle, even of no time, lets wine's console take
// what was typed on its terminal before _kbhit looks.
bool key_waiting(HANDLE input) {
  WaitForSingleObject(input, 0);
  return _kbhit() != 0;
}

void drop_waiting_keys(HANDLE input) {
  while (key_waiting(input)) _getch();
  control_event_key();
}

}  // namespace

std::string key_from_getch(int first, int (*next)()) {
  if (first == 0 || first == 0xE0) {
    return std::string{'\0', static_cast<char>(next())};
  }
  return std::string(1, static_cast<char>(first));
}

WindowsConsole::WindowsConsole()
    : output_(GetStdHandle(STD_OUTPUT_HANDLE)), input_(GetStdHandle(STD_INPUT_HANDLE)) {
  // The C runtime's own writes to standard output must not turn the CR LF
  // line ends into CR CR LF either.
  _setmode(_fileno(stdout), _O_BINARY);
  DWORD output_mode = 0;
  output_is_console_ = is_console(output_, output_mode);
  input_is_console_ = is_console(input_, saved_input_mode_);
  if (input_is_console_) {
    // Without processed input Ctrl+C is the key 3, not the end of the run.
    SetConsoleMode(input_, saved_input_mode_ & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
    SetConsoleCtrlHandler(keep_control_keys, TRUE);
  }
  pending_.reserve(flush_threshold * 2);
}

WindowsConsole::~WindowsConsole() {
  flush();
  if (!input_is_console_) return;
  SetConsoleMode(input_, saved_input_mode_);
  SetConsoleCtrlHandler(keep_control_keys, FALSE);
}

void WindowsConsole::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= flush_threshold) flush();
}

void WindowsConsole::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(pending_.size() - done);
    if (!WriteFile(output_, pending_.data() + done, size, &written, nullptr) || written == 0) {
      break;  // output closed or failing: nothing more can be shown
    }
    done += written;
  }
  pending_.clear();
}

std::string WindowsConsole::poll_key() {
  return input_is_console_ ? poll_console_key() : poll_redirected_key();
}

std::string WindowsConsole::poll_console_key() {
  if (std::string key = control_event_key(); !key.empty()) return key;
  if (!key_waiting(input_)) return {};
  return key_from_getch(_getch(), next_getch);
}

std::string WindowsConsole::poll_redirected_key() {
  if (input_ended_) return {};
  if (GetFileType(input_) == FILE_TYPE_PIPE) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &waiting, nullptr)) {
      input_ended_ = true;  // the writer has closed its end
      return {};
    }
    if (waiting == 0) return {};
  }
  // A file or a device such as NUL: a read returns at once.
  char key = 0;
  DWORD got = 0;
  if (!ReadFile(input_, &key, 1, &got, nullptr) || got == 0) {
    input_ended_ = true;
    return {};
  }
  return std::string(1, key);
}

void WindowsConsole::wait_for_any_key() {
  flush();
  // A short pause, so that a key still held from typing does not count.
  Sleep(50);
  drop_waiting_keys(input_);
  // Polled rather than a blocking _getch: the console handle is signalled by
  // key releases too, and wine's console needs the waits to read its terminal.
  while (poll_console_key().empty()) Sleep(10);
  drop_waiting_keys(input_);
}

}  // namespace tolka
