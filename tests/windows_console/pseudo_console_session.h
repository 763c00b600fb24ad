// A real console the harness owns and reads back: a pseudo console of 80 x 25
// with console_launcher running in it. The harness attaches to it, prepares
// the screen (markers, cursor, colours, keys typed ahead), lets the launcher
// start the program under test with the console as its standard handles, and
// then injects keys and reads the buffer while the program runs and after.
// Every wait has a deadline, so a hanging program fails the case instead of
// the stage.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tolka::testing {

// One key as the console's input buffer holds it; injected as a press and a
// release.
struct InjectedKey {
  WORD virtual_key;
  WORD scan_code;
  wchar_t character;
  DWORD modifiers;
};

class PseudoConsoleSession {
 public:
  // Starts console_launcher (found beside the harness) in a new pseudo
  // console; command_line is what it will start on go().
  explicit PseudoConsoleSession(const std::wstring& command_line);
  ~PseudoConsoleSession();
  PseudoConsoleSession(const PseudoConsoleSession&) = delete;
  PseudoConsoleSession& operator=(const PseudoConsoleSession&) = delete;

  // Whether the console is up and the harness attached to it.
  bool ready() const { return ready_; }
  HANDLE output() const { return output_; }
  HANDLE input() const { return input_; }

  void go();
  void inject(const std::vector<InjectedKey>& keys);
  bool alive() const;
  // The program's exit status, or nothing when it has not ended in time.
  std::optional<DWORD> wait_for_exit(std::chrono::milliseconds deadline);

  CONSOLE_SCREEN_BUFFER_INFO buffer_info() const;
  CONSOLE_CURSOR_INFO cursor_info() const;
  // The rows of the visible window, each as wide as the buffer, as they
  // were at one moment.
  std::vector<std::wstring> window_rows() const;
  // Every character of the buffer, row after row.
  std::wstring whole_buffer() const;
  std::wstring row_text(int buffer_row) const;
  std::vector<WORD> row_attributes(int buffer_row) const;

 private:
  static DWORD WINAPI drain_output(void* session);

  bool ready_ = false;
  HANDLE job_ = nullptr;
  HANDLE to_console_ = nullptr;    // our end of the console's input pipe
  HANDLE from_console_ = nullptr;  // our end of the console's output pipe
  HPCON console_ = nullptr;
  HANDLE ready_event_ = nullptr;
  HANDLE go_event_ = nullptr;
  PROCESS_INFORMATION launcher_{};
  HANDLE output_ = INVALID_HANDLE_VALUE;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE drain_ = nullptr;  // the thread that empties the output pipe
};

// Waits until check() holds or the deadline passes; returns check()'s last value.
template <typename Check>
bool eventually(Check check, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!check()) {
    if (std::chrono::steady_clock::now() >= end) return check();
    Sleep(20);
  }
  return true;
}

}  // namespace tolka::testing
