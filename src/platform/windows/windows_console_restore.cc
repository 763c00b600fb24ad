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
  wchar_t restore_text[256] = {};
  DWORD restore_size = 0;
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

void set_console_restore_bytes(std::string_view bytes) {
  saved.restore_size = 0;
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                          saved.restore_text, static_cast<int>(std::size(saved.restore_text)));
  saved.restore_size = units > 0 ? static_cast<DWORD>(units) : 0;
}

void restore_console_on_abnormal_end() {
  SetConsoleCtrlHandler(restore_before_the_end, TRUE);
  SetUnhandledExceptionFilter(restore_on_crash);
}

void restore_console() {
  if (saved.restored.exchange(true)) return;
  if (saved.output != nullptr) {
    DWORD written = 0;
    if (saved.restore_size > 0) {
      WriteConsoleW(saved.output, saved.restore_text, saved.restore_size, &written, nullptr);
    }
    SetConsoleMode(saved.output, saved.output_mode);
  }
  if (saved.input != nullptr) SetConsoleMode(saved.input, saved.input_mode);
}

}  // namespace tolka
