// Runs a program on the console this launcher was started in, with that
// console's own input and output as the program's standard handles:
//   console_launcher READY-EVENT GO-EVENT COMMAND-LINE...
// It opens the console, signals READY-EVENT, waits (at most a minute) for
// GO-EVENT, starts COMMAND-LINE (the rest of its own command line, exactly
// as given), waits for it and ends with its exit status. The harness needs
// it because a process started in a pseudo console may still inherit the
// standard handles of the process that made the console.
#include <windows.h>

#include <string>

namespace {

constexpr DWORD launcher_failed = 1000;
constexpr DWORD go_timeout_ms = 60'000;

// The next blank-separated word of a command line, and the rest after the
// blanks that follow it.
std::wstring take_word(const wchar_t*& rest) {
  while (*rest == L' ' || *rest == L'\t') ++rest;
  std::wstring word;
  const bool quoted = *rest == L'"';
  if (quoted) ++rest;
  while (*rest != 0 && (quoted ? *rest != L'"' : (*rest != L' ' && *rest != L'\t'))) {
    word += *rest++;
  }
  if (quoted && *rest == L'"') ++rest;
  while (*rest == L' ' || *rest == L'\t') ++rest;
  return word;
}

HANDLE open_console(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

int main() {
  const wchar_t* rest = GetCommandLineW();
  take_word(rest);  // the launcher itself
  const std::wstring ready_name = take_word(rest);
  const std::wstring go_name = take_word(rest);
  std::wstring command_line = rest;
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready_name.c_str());
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, go_name.c_str());
  HANDLE input = open_console(L"CONIN$");
  HANDLE output = open_console(L"CONOUT$");
  if (ready == nullptr || go == nullptr || input == INVALID_HANDLE_VALUE ||
      output == INVALID_HANDLE_VALUE || command_line.empty()) {
    return launcher_failed;
  }
  SetEvent(ready);
  if (WaitForSingleObject(go, go_timeout_ms) != WAIT_OBJECT_0) return launcher_failed;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    return launcher_failed;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = launcher_failed;
  GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
