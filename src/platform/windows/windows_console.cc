#include "platform/windows/windows_console.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/console_key_event.h"
#include "platform/utf8.h"
#include "platform/windows/windows_console_restore.h"
#include "platform/windows/windows_errors.h"

namespace tolka {
namespace {

// The most UTF-16 units one console write takes: the legacy console
// allocates the text of a write from a shared heap of 64 KiB, and refuses a
// write that does not fit.
constexpr std::size_t console_write_units = 8192;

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

// The pause before "Hit any key" takes a key, so a key still held from the
// run does not end it at once.
constexpr DWORD prompt_pause_ms = 50;
// How long one wait for a key lasts before the control events are looked at.
constexpr DWORD key_wait_ms = 100;

ConsoleKeyEvent our_key_event(const KEY_EVENT_RECORD& record) {
  return {record.bKeyDown != FALSE, record.wVirtualKeyCode, record.wVirtualScanCode,
          static_cast<char16_t>(record.uChar.UnicodeChar)};
}

// The console takes UTF-16. A byte that is no part of UTF-8 becomes U+FFFD
// instead of costing the whole write, so the conversion is not the strict one
// that paths get.
void console_text(std::string_view bytes, std::wstring& wide) {
  const int size = static_cast<int>(bytes.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
  wide.resize(static_cast<std::size_t>(units));
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), units);
}

// UTF-8 with LF line ends as a text file of the code page: CR LF, and "?"
// for a character the code page lacks. No best fit: a look-alike could be
// a control byte of the code page.
void text_for_people(std::string_view bytes, UINT code_page, std::wstring& wide,
                     std::string& text) {
  text.clear();
  std::size_t line_ends = 0;
  for (const char c : bytes) line_ends += c == '\n' ? 1 : 0;
  text.reserve(bytes.size() + line_ends);
  for (const char c : bytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  if (code_page == CP_UTF8) return;
  console_text(text, wide);
  const int size = static_cast<int>(wide.size());
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  const char* unknown = "?";
  int length =
      WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, unknown, nullptr);
  if (length == 0) {
    // A code page that takes neither (some multi-byte ones): its own rules.
    flags = 0;
    unknown = nullptr;
    length = WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  }
  text.resize(static_cast<std::size_t>(length));
  WideCharToMultiByte(code_page, flags, wide.data(), size, text.data(), length, unknown, nullptr);
}

}  // namespace

WindowsConsole::WindowsConsole(bool take_keys)
    : output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      input_(GetStdHandle(STD_INPUT_HANDLE)),
      screen_(output_) {
  // The C runtime's own writes to standard output must not turn the CR LF
  // line ends into CR CR LF either.
  _setmode(_fileno(stdout), _O_BINARY);
  DWORD output_mode = 0;
  DWORD input_mode = 0;
  output_is_console_ = take_console_output(output_mode);
  input_is_console_ = take_keys && take_keyboard(input_mode);
  input_ended_ = !take_keys;
  if (output_is_console_ || input_is_console_) {
    remember_console_modes(input_is_console_ ? input_ : nullptr, input_mode,
                           output_is_console_ ? output_ : nullptr, output_mode);
    remember_console_screen();
    restore_console_on_abnormal_end();
  }
  // Installed last, so that it sees the key events first.
  if (input_is_console_) SetConsoleCtrlHandler(keep_control_keys, TRUE);
}

WindowsConsole::~WindowsConsole() {
  flush();
  if (output_is_console_ || input_is_console_) restore_console();
  if (input_is_console_) SetConsoleCtrlHandler(keep_control_keys, FALSE);
}

// Processed output, so that the line ends of plain text (the viewer's
// tables) act; the converter's drawing sends no control character at all.
bool WindowsConsole::take_console_output(DWORD& found_mode) {
  if (!is_console(output_, found_mode)) return false;
  SetConsoleMode(output_, found_mode | ENABLE_PROCESSED_OUTPUT);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    size_.columns = info.srWindow.Right - info.srWindow.Left + 1;
    size_.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
  return true;
}

bool WindowsConsole::take_keyboard(DWORD& found_mode) {
  if (!is_console(input_, found_mode)) return false;
  // Without processed input Ctrl+C is the key 3, not the end of the run.
  SetConsoleMode(input_, found_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
  return true;
}

std::chrono::steady_clock::time_point WindowsConsole::now() const {
  return std::chrono::steady_clock::now();
}

namespace {

// Without a console the system's OEM code page is the one cmd would use.
UINT code_page_for_people(bool keep_utf8) {
  const UINT console = GetConsoleOutputCP();
  return keep_utf8 ? CP_UTF8 : console != 0 ? console : GetOEMCP();
}

}  // namespace

void WindowsConsole::write_text_for_people(bool keep_utf8) {
  if (output_is_console_) return;
  text_code_page_ = code_page_for_people(keep_utf8);
}

void WindowsConsole::write_errors_for_people(bool keep_utf8) {
  if (DWORD mode = 0; is_console(GetStdHandle(STD_ERROR_HANDLE), mode)) return;
  error_code_page_ = code_page_for_people(keep_utf8);
}

bool WindowsConsole::output_shows(std::string_view text) const {
  if (text_code_page_ == 0 || text_code_page_ == CP_UTF8) return true;
  std::wstring wide;
  console_text(text, wide);
  BOOL lacking = FALSE;
  const int length = WideCharToMultiByte(text_code_page_, WC_NO_BEST_FIT_CHARS, wide.data(),
                                         static_cast<int>(wide.size()), nullptr, 0, "?", &lacking);
  // A code page that cannot say (some multi-byte ones) is taken at its word.
  return length == 0 || !lacking;
}

void WindowsConsole::write(std::string_view bytes) {
  if (text_code_page_ != 0) {
    text_for_people(bytes, text_code_page_, wide_, text_);
    bytes = text_;
  }
  if (pending_.add(bytes)) flush();
}

void WindowsConsole::flush() {
  if (pending_.empty()) return;
  if (output_is_console_) {
    write_to_console();
  } else {
    write_to_stream();
  }
}

void WindowsConsole::write_to_error_output(std::string_view bytes) {
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  // On the console as UTF-16, like standard output: a name with a letter
  // outside the console's code page shows as typed.
  if (DWORD mode = 0; is_console(errors, mode)) {
    std::wstring wide;
    console_text(bytes, wide);
    DWORD written = 0;
    WriteConsoleW(errors, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string text;
  if (error_code_page_ != 0) {
    std::wstring wide;
    text_for_people(bytes, error_code_page_, wide, text);
    bytes = text;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(errors, bytes.data() + done, size, &written, nullptr) || written == 0) return;
    done += written;
  }
}

// A missing standard output handle refuses here like a closed one.
void WindowsConsole::write_to_stream() {
  const std::string_view bytes = pending_.bytes();
  ErrorCode refusal = ErrorCode::none;
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(output_, bytes.data() + done, size, &written, nullptr)) {
      refusal = error_from_windows(GetLastError());
      break;
    }
    if (written == 0) {
      refusal = ErrorCode::disk_full;  // nothing more fits
      break;
    }
    done += written;
  }
  pending_.written(bytes.size(), refusal);
}

// A character cut by the end of what is pending stays pending until the rest
// of its bytes come.
void WindowsConsole::write_to_console() {
  const std::string_view bytes = pending_.bytes();
  const std::size_t whole = whole_utf8_prefix(bytes);
  console_text(bytes.substr(0, whole), wide_);
  ErrorCode refusal = ErrorCode::none;
  std::size_t done = 0;
  while (done < wide_.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min(wide_.size() - done, console_write_units));
    if (!WriteConsoleW(output_, wide_.data() + done, count, &written, nullptr)) {
      refusal = error_from_windows(GetLastError());
      break;
    }
    if (written == 0) break;
    done += written;
  }
  pending_.written(whole, refusal);
}

std::string WindowsConsole::poll_key() {
  return input_is_console_ ? poll_console_key() : poll_redirected_key();
}

// Takes the waiting input events until one is a key; a read follows a peek
// that saw an event, so it never waits. Releases, modifiers alone, mouse and
// focus events are dropped on the way.
std::string WindowsConsole::poll_console_key() {
  if (std::string key = control_event_key(); !key.empty()) return key;
  // The input handle is signalled while any event waits, so a poll with
  // nothing typed costs this one call and no peek. The wait, even of no
  // time, also lets wine's console take what was typed on its terminal.
  if (WaitForSingleObject(input_, 0) != WAIT_OBJECT_0) return {};
  INPUT_RECORD record{};
  DWORD count = 0;
  while (PeekConsoleInputW(input_, &record, 1, &count) && count == 1) {
    if (!ReadConsoleInputW(input_, &record, 1, &count) || count != 1) break;
    if (record.EventType != KEY_EVENT) continue;
    if (std::string key = key_from_console_event(our_key_event(record.Event.KeyEvent));
        !key.empty()) {
      return key;
    }
  }
  return {};
}

void WindowsConsole::drop_waiting_keys() {
  FlushConsoleInputBuffer(input_);
  control_event_key();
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

// The key is read, never echoed. The waits are short rather than endless:
// Ctrl+Break and (under wine) Ctrl+C come as control events, which do not
// signal the input handle.
void WindowsConsole::wait_for_any_key() {
  flush();
  // The cursor shows while a key is awaited, as the console shows it for
  // any program that waits for one.
  if (output_is_console_) screen_.show_cursor(true);
  Sleep(prompt_pause_ms);
  drop_waiting_keys();
  while (poll_console_key().empty()) WaitForSingleObject(input_, key_wait_ms);
  drop_waiting_keys();
}

}  // namespace tolka
