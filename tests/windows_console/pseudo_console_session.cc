/*
 * Starts a program in a pseudo console and lets a test press keys in it and read back its screen.
 * The constructor makes the console, a thread that empties its output pipe, and a launcher process
 * inside it, then attaches the calling process to that same console. The screen and key methods
 * work through the two console handles opened after that, so they depend on the constructor having
 * reached its end. The program itself starts only once go() is called, which leaves time to look
 * at or prepare the console first. The destructor takes everything down in an order that keeps the
 * output pipe read until the console is closed.
 */
#include "windows_console/pseudo_console_session.h"

#include <string>

namespace tolka::testing {
namespace {

constexpr COORD console_size{80, 25};
constexpr DWORD ready_timeout_ms = 20'000;

std::wstring beside_this_program(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

// The process id and the counter keep names apart between harness processes and between sessions
// in one process; a first session gets ...-1-ready and ...-2-go. The launcher splits its command
// line at blanks, so role must hold none.
HANDLE make_event(std::wstring& name, const wchar_t* role) {
  static int counter = 0;
  name = L"Local\\tolka-console-harness-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L"-" + role;
  // Manual reset and initially unset: once signalled the event stays so, and a signal sent before
  // the other side waits is not lost.
  return CreateEventW(nullptr, TRUE, FALSE, name.c_str());
}

}  // namespace

// Each step that fails returns early, so ready_ is set here only when both console handles were
// opened.
PseudoConsoleSession::PseudoConsoleSession(const std::wstring& command_line) {
  // Any console the harness was given would stand in the way of attaching.
  FreeConsole();
  HANDLE console_input = nullptr;
  HANDLE console_output = nullptr;
  if (!CreatePipe(&console_input, &to_console_, nullptr, 0)) return;
  if (!CreatePipe(&from_console_, &console_output, nullptr, 0)) return;
  const HRESULT made =
      CreatePseudoConsole(console_size, console_input, console_output, 0, &console_);
  // The console keeps its own copies of its pipe ends.
  CloseHandle(console_input);
  CloseHandle(console_output);
  if (FAILED(made)) return;
  // Started before the launcher, so that a reader is there from the first output on. The thread
  // reads from_console_ through this, so the pipe has to be open by now.
  drain_ = CreateThread(nullptr, 0, drain_output, this, 0, nullptr);

  std::wstring ready_name;
  std::wstring go_name;
  ready_event_ = make_event(ready_name, L"ready");
  go_event_ = make_event(go_name, L"go");

  SIZE_T list_size = 0;
  // This first call only asks for the size and is expected to fail; the second one fills the
  // buffer.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<char> list_bytes(list_size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size)) return;
  // The attribute takes the console handle itself as its value, not a pointer to it.
  UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_, sizeof console_,
                            nullptr, nullptr);
  STARTUPINFOEXW startup{};
  // The size of the extended structure, as EXTENDED_STARTUPINFO_PRESENT requires.
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = list;
  // The path is quoted because it may hold blanks. The launcher takes off three words and runs
  // what remains, so command_line arrives with its own quoting intact.
  std::wstring launcher_line = L"\"" + beside_this_program(L"console_launcher.exe") + L"\" " +
                               ready_name + L" " + go_name + L" " + command_line;
  // The launcher and the program it starts go when the harness goes.
  job_ = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  const BOOL started = CreateProcessW(nullptr, launcher_line.data(), nullptr, nullptr, FALSE,
                                      EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                      &startup.StartupInfo, &launcher_);
  DeleteProcThreadAttributeList(list);
  if (!started) return;
  // The launcher is still waiting for the go event here, so the program it starts later is born
  // inside the job.
  AssignProcessToJobObject(job_, launcher_.hProcess);
  // Waiting on the process too means a launcher that ends early is noticed at once instead of
  // after 20 seconds.
  HANDLE waits[] = {ready_event_, launcher_.hProcess};
  if (WaitForMultipleObjects(2, waits, FALSE, ready_timeout_ms) != WAIT_OBJECT_0) return;
  if (!AttachConsole(launcher_.dwProcessId)) return;
  // CONOUT$ and CONIN$ name the console the calling process is attached to, so they can be opened
  // only after AttachConsole.
  output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  ready_ = output_ != INVALID_HANDLE_VALUE && input_ != INVALID_HANDLE_VALUE;
}

PseudoConsoleSession::~PseudoConsoleSession() {
  if (launcher_.hProcess != nullptr && alive()) TerminateProcess(launcher_.hProcess, 1);
  if (output_ != INVALID_HANDLE_VALUE) CloseHandle(output_);
  if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
  FreeConsole();
  // Closing may produce a last piece of output, so the drain thread must still be running here.
  if (console_ != nullptr) ClosePseudoConsole(console_);
  if (to_console_ != nullptr) CloseHandle(to_console_);
  if (drain_ != nullptr) {
    // The console's end of the output pipe goes with the console; should the
    // reader still wait, it is cut off.
    if (WaitForSingleObject(drain_, 2000) != WAIT_OBJECT_0) {
      // Makes the blocked ReadFile fail, which ends the thread's loop.
      CancelSynchronousIo(drain_);
      WaitForSingleObject(drain_, 2000);
    }
    CloseHandle(drain_);
  }
  // Closed only after the waits for the thread, which reads from this handle.
  if (from_console_ != nullptr) CloseHandle(from_console_);
  // Closing the job ends whatever is still in it, such as a program that outlived the launcher
  // terminated above.
  if (job_ != nullptr) CloseHandle(job_);
  for (HANDLE handle : {launcher_.hProcess, launcher_.hThread, ready_event_, go_event_}) {
    if (handle != nullptr) CloseHandle(handle);
  }
}

// The pseudo console draws its screen into this pipe; it stops when the pipe
// is full, so what it sends is read and dropped. Only the buffer is judged.
DWORD WINAPI PseudoConsoleSession::drain_output(void* session) {
  HANDLE pipe = static_cast<PseudoConsoleSession*>(session)->from_console_;
  char bytes[4096];
  DWORD got = 0;
  while (ReadFile(pipe, bytes, sizeof bytes, &got, nullptr) && got > 0) {
  }
  return 0;
}

void PseudoConsoleSession::go() { SetEvent(go_event_); }

// Every key becomes a press followed by a release, so three keys give six records, written in one
// call to keep them in order.
void PseudoConsoleSession::inject(const std::vector<InjectedKey>& keys) {
  std::vector<INPUT_RECORD> records;
  for (const InjectedKey& key : keys) {
    for (const BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = down;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
      record.Event.KeyEvent.wVirtualScanCode = key.scan_code;
      record.Event.KeyEvent.uChar.UnicodeChar = key.character;
      record.Event.KeyEvent.dwControlKeyState = key.modifiers;
      records.push_back(record);
    }
  }
  DWORD written = 0;
  WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written);
}

bool PseudoConsoleSession::alive() const {
  return WaitForSingleObject(launcher_.hProcess, 0) == WAIT_TIMEOUT;
}

// Gives nullopt when the launcher is still running at the deadline. Otherwise the status is the
// program's own, passed on by the launcher, or 1000 if the launcher itself failed.
std::optional<DWORD> PseudoConsoleSession::wait_for_exit(std::chrono::milliseconds deadline) {
  if (WaitForSingleObject(launcher_.hProcess, static_cast<DWORD>(deadline.count())) !=
      WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD status = 0;
  GetExitCodeProcess(launcher_.hProcess, &status);
  return status;
}

CONSOLE_SCREEN_BUFFER_INFO PseudoConsoleSession::buffer_info() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output_, &info);
  return info;
}

CONSOLE_CURSOR_INFO PseudoConsoleSession::cursor_info() const {
  CONSOLE_CURSOR_INFO info{};
  GetConsoleCursorInfo(output_, &info);
  return info;
}

// buffer_row counts from the top of the whole buffer, not of the window. The result is cut to the
// cells actually read, so a row that cannot be read comes back empty.
std::wstring PseudoConsoleSession::row_text(int buffer_row) const {
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L'\0');
  DWORD got = 0;
  ReadConsoleOutputCharacterW(output_, row.data(), info.dwSize.X,
                              {0, static_cast<SHORT>(buffer_row)}, &got);
  row.resize(got);
  return row;
}

std::vector<WORD> PseudoConsoleSession::row_attributes(int buffer_row) const {
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  std::vector<WORD> attributes(static_cast<std::size_t>(info.dwSize.X));
  DWORD got = 0;
  ReadConsoleOutputAttribute(output_, attributes.data(), info.dwSize.X,
                             {0, static_cast<SHORT>(buffer_row)}, &got);
  attributes.resize(got);
  return attributes;
}

// Read while the program draws, so taken in one read of the console, the
// window's place and the buffer's size the same before and after it: rows
// read one by one, or under a window that moved meanwhile, would mix two
// moments of the screen.
std::vector<std::wstring> PseudoConsoleSession::window_rows() const {
  std::vector<std::wstring> rows;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const CONSOLE_SCREEN_BUFFER_INFO before = buffer_info();
    const SHORT width = before.dwSize.X;
    // Top and Bottom are both inclusive: 10 to 34 is 25 rows.
    const SHORT height = static_cast<SHORT>(before.srWindow.Bottom - before.srWindow.Top + 1);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height));
    SMALL_RECT region{0, before.srWindow.Top, static_cast<SHORT>(width - 1),
                      before.srWindow.Bottom};
    const BOOL read = ReadConsoleOutputW(output_, cells.data(), {width, height}, {0, 0}, &region);
    const CONSOLE_SCREEN_BUFFER_INFO after = buffer_info();
    rows.clear();
    for (SHORT row = 0; row < height; ++row) {
      std::wstring text;
      for (SHORT column = 0; column < width; ++column) {
        // Cells lie row after row: at width 80, row 2, column 5 is cell 165.
        text += cells[static_cast<std::size_t>(row * width + column)].Char.UnicodeChar;
      }
      rows.push_back(text);
    }
    const bool same = after.dwSize.X == before.dwSize.X && after.dwSize.Y == before.dwSize.Y &&
                      after.srWindow.Top == before.srWindow.Top &&
                      after.srWindow.Bottom == before.srWindow.Bottom;
    // If no attempt out of 100 is steady, the rows of the last one are returned all the same.
    if (read && same) break;
  }
  return rows;
}

// Rows are joined without line breaks, so text that wraps at the right edge can be found as one
// piece. Each row is a separate read, so the screen should be at rest.
std::wstring PseudoConsoleSession::whole_buffer() const {
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  std::wstring all;
  for (int row = 0; row < info.dwSize.Y; ++row) all += row_text(row);
  return all;
}

}  // namespace tolka::testing
