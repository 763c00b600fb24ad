#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/adf_builder.h"
#include "windows_console/pseudo_console_session.h"

namespace tolka {
namespace {

using namespace std::chrono_literals;

std::wstring program_path() {
  wchar_t path[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TOLKA_PROGRAM", path, MAX_PATH);
  return path;
}

TEST(Probe, Sample) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + L"harness-probe";
  CreateDirectoryW(dir.c_str(), nullptr);
  CreateDirectoryW((dir + L"\\adf").c_str(), nullptr);
  CreateDirectoryW((dir + L"\\rg").c_str(), nullptr);
  {
    std::string bytes = fixtures::adf_file(fixtures::sample_areas());
    HANDLE f = CreateFileW((dir + L"\\adf\\DBRIDGE.ADF").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(f);
  }
  testing::PseudoConsoleSession session(L"\"" + program_path() + L"\" " + dir + L"\\adf " + dir +
                                        L"\\rg");
  ASSERT_TRUE(session.ready());
  auto info = session.buffer_info();
  std::printf("buffer %d x %d window %d..%d cursor %d,%d attr %x\n", info.dwSize.X, info.dwSize.Y,
              info.srWindow.Top, info.srWindow.Bottom, info.dwCursorPosition.X,
              info.dwCursorPosition.Y, info.wAttributes);
  for (int row = 0; row < 25; ++row) {
    wchar_t marker[81];
    swprintf(marker, 81, L"marker %02d", row);
    DWORD n = 0;
    FillConsoleOutputCharacterW(session.output(), L'.', 80, {0, (SHORT)row}, &n);
    WriteConsoleOutputCharacterW(session.output(), marker, (DWORD)wcslen(marker), {0, (SHORT)row},
                                 &n);
  }
  SetConsoleCursorPosition(session.output(), {0, 24});
  session.go();
  auto status = session.wait_for_exit(20s);
  ASSERT_TRUE(status.has_value());
  std::printf("exit %lu\n", *status);
  for (const auto& row : session.window_rows()) {
    std::string narrow;
    for (wchar_t c : row) narrow += c < 0x20 ? '^' : c < 0x7f ? (char)c : '#';
    std::printf("|%s|\n", narrow.c_str());
  }
  auto cursor = session.cursor_info();
  std::printf("cursor %lu %d\n", cursor.dwSize, cursor.bVisible);
}

}  // namespace
}  // namespace tolka
