#include "platform/windows/windows_console_restore.h"

#include <atomic>

namespace tolka {
namespace {

// Filled in before it is needed, so that the restoration itself, which may
// run on the console's control thread or in a crashing process, allocates
// nothing.
struct SavedConsole {
  HANDLE input = nullptr;
  DWORD input_mode = 0;
  HANDLE output = nullptr;
  DWORD output_mode = 0;
  bool screen_saved = false;
  CONSOLE_CURSOR_INFO cursor{};
  WORD colours = 0;
  std::atomic<bool> restored{false};
};

SavedConsole saved;

BOOL WINAPI restore_before_the_end(DWORD) {
  restore_console();
  return FALSE;  // the system's own handling ends the process as usual
}

LONG WINAPI restore_on_crash(EXCEPTION_POINTERS*) {
  restore_console();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void remember_console_modes(HANDLE input, DWORD input_mode, HANDLE output, DWORD output_mode) {
  saved.input = input;
  saved.input_mode = input_mode;
  saved.output = output;
  saved.output_mode = output_mode;
}

void remember_console_screen() {
  if (saved.output == nullptr) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  saved.screen_saved = GetConsoleCursorInfo(saved.output, &saved.cursor) &&
                       GetConsoleScreenBufferInfo(saved.output, &info);
  saved.colours = info.wAttributes;
}

void restore_console_on_abnormal_end() {
  SetConsoleCtrlHandler(restore_before_the_end, TRUE);
  SetUnhandledExceptionFilter(restore_on_crash);
}

void restore_console() {
  if (saved.restored.exchange(true)) return;
  if (saved.output != nullptr) {
    if (saved.screen_saved) {
      SetConsoleTextAttribute(saved.output, saved.colours);
      SetConsoleCursorInfo(saved.output, &saved.cursor);
    }
    SetConsoleMode(saved.output, saved.output_mode);
  }
  if (saved.input != nullptr) SetConsoleMode(saved.input, saved.input_mode);
}

}  // namespace tolka
