// tolka.exe on a real console, judged by reading the console back: what its
// buffer holds while the program runs and after it ends, for a table of
// cases (where the cursor starts, which keys are pressed, a good run and a
// failing one). Only the buffer is judged, never how a terminal draws it.
//   TOLKA_PROGRAM   the Windows path of tolka.exe
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tools/adf_builder.h"
#include "windows_console/pseudo_console_session.h"

namespace tolka {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::InjectedKey;
using testing::PseudoConsoleSession;

const InjectedKey escape{VK_ESCAPE, 0x01, 27, 0};
const InjectedKey up{VK_UP, 0x48, 0, ENHANCED_KEY};
const InjectedKey f1{VK_F1, 0x3B, 0, 0};
const InjectedKey ctrl_c{'C', 0x2E, 3, LEFT_CTRL_PRESSED};

// What the console is set to before the program starts, so that its
// restoration shows.
constexpr WORD found_colours = FOREGROUND_RED | FOREGROUND_GREEN | BACKGROUND_BLUE;
constexpr DWORD found_cursor_size = 37;
constexpr int long_run_areas = 40'000;

std::wstring program_path() {
  wchar_t path[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TOLKA_PROGRAM", path, MAX_PATH);
  return path;
}

// tolka-show.exe, beside tolka.exe.
std::wstring show_program_path() {
  std::wstring path = program_path();
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"tolka-show.exe";
}

std::wstring narrow_to_wide(const std::string& text) { return {text.begin(), text.end()}; }

// A file's bytes, empty when there is none.
std::string file_bytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool file_exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string wide_to_narrow(const std::wstring& text) {
  std::string narrow;
  for (const wchar_t c : text) narrow += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  return narrow;
}

std::wstring trimmed(std::wstring row) {
  row.erase(row.find_last_not_of(L' ') + 1);
  return row;
}

// A folder of its own under the temporary folder, with the definition file
// the case needs; MBASES.DAT goes into its subfolder RG. The folder's name
// ends in name_end.
class CaseFolder {
 public:
  explicit CaseFolder(const std::string& definitions, bool with_definitions = true,
                      const std::wstring& name_end = L"") {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    root_ = std::wstring(temp) + L"tolka-console-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + name_end;
    CreateDirectoryW(root_.c_str(), nullptr);
    CreateDirectoryW(message_base_folder().c_str(), nullptr);
    if (!with_definitions) return;
    CreateDirectoryW(definition_folder().c_str(), nullptr);
    HANDLE file = CreateFileW((definition_folder() + L"\\DBRIDGE.ADF").c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, definitions.data(), static_cast<DWORD>(definitions.size()), &written, nullptr);
    CloseHandle(file);
  }
  ~CaseFolder() {
    DeleteFileW((definition_folder() + L"\\DBRIDGE.ADF").c_str());
    DeleteFileW(message_base_file().c_str());
    DeleteFileW(log_file().c_str());
    RemoveDirectoryW(definition_folder().c_str());
    RemoveDirectoryW(message_base_folder().c_str());
    RemoveDirectoryW(root_.c_str());
  }
  const std::wstring& root() const { return root_; }
  std::wstring definition_folder() const { return root_ + L"\\ADF"; }
  // Where a case sends standard output with >LOG.TXT.
  std::wstring log_file() const { return root_ + L"\\LOG.TXT"; }
  std::wstring message_base_folder() const { return root_ + L"\\RG"; }
  std::wstring message_base_file() const { return message_base_folder() + L"\\MBASES.DAT"; }
  // -1 when there is none.
  long long message_base_size() const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(message_base_file().c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

 private:
  std::wstring root_;
};

// The marker a row holds before the program runs, as wide as the buffer.
std::wstring marker(int row, int width) {
  std::wstring text = L"marker of row " + std::to_wstring(row) + L" ";
  text.resize(static_cast<std::size_t>(width), L'.');
  return text;
}

// The screen as the program finds it: the buffer's rows all marked, the
// window placed in it, the cursor on a row of the window, colours and cursor
// size of our own.
void prepare_screen(PseudoConsoleSession& session, SHORT buffer_rows, SHORT window_top,
                    SHORT cursor_row, SHORT buffer_columns = 80, SHORT window_columns = 80,
                    WORD colours = found_colours) {
  HANDLE out = session.output();
  SetConsoleScreenBufferSize(out, {buffer_columns, buffer_rows});
  for (SHORT row = 0; row < buffer_rows; ++row) {
    const std::wstring text = marker(row, buffer_columns);
    const auto width = static_cast<DWORD>(buffer_columns);
    DWORD done = 0;
    WriteConsoleOutputCharacterW(out, text.data(), width, {0, row}, &done);
    FillConsoleOutputAttribute(out, colours, width, {0, row}, &done);
  }
  SetConsoleTextAttribute(out, colours);
  const CONSOLE_CURSOR_INFO cursor{found_cursor_size, TRUE};
  SetConsoleCursorInfo(out, &cursor);
  SetConsoleCursorPosition(out, {0, static_cast<SHORT>(window_top + cursor_row)});
  // After the cursor, which brings the window to itself: a window may be
  // away from the cursor, as the person at the console scrolled it.
  const SMALL_RECT window{0, window_top, static_cast<SHORT>(window_columns - 1),
                          static_cast<SHORT>(window_top + 24)};
  SetConsoleWindowInfo(out, TRUE, &window);
}

int area_lines(const std::vector<std::wstring>& rows) {
  int count = 0;
  for (const std::wstring& row : rows) count += row.rfind(L"Area ", 0) == 0 ? 1 : 0;
  return count;
}

// The area number on the status line, or 0 when none is shown.
int shown_area(const std::vector<std::wstring>& rows) {
  for (const std::wstring& row : rows) {
    if (row.rfind(L"Area ", 0) == 0) return std::stoi(row.substr(5));
  }
  return 0;
}

bool shows(const std::vector<std::wstring>& rows, const std::wstring& text) {
  for (const std::wstring& row : rows) {
    if (row.find(text) != std::wstring::npos) return true;
  }
  return false;
}

// A status line stands alone on its row, from column 1, and names its area.
void expect_status_line_alone(const std::vector<std::wstring>& rows, int total) {
  EXPECT_LE(area_lines(rows), 1);
  for (const std::wstring& row : rows) {
    if (row.rfind(L"Area ", 0) != 0) continue;
    const int n = std::stoi(row.substr(5));
    const std::wstring expected = L"Area " + std::to_wstring(n) + L" of " + std::to_wstring(total) +
                                  L", " + narrow_to_wide(fixtures::numbered_area(n).name);
    EXPECT_EQ(trimmed(row), expected) << wide_to_narrow(row);
  }
}

struct ConsoleCase {
  const char* what;
  // dos_characters: two areas whose names hold DOS characters.
  // skipped_list: 2,000 areas, every 7th passthru, whose lines all fit in a
  // buffer of 9,001 rows.
  enum Fixture { sample, long_run, no_definition_folder, dos_characters, skipped_list } fixture;
  SHORT buffer_rows;
  SHORT window_top;
  SHORT cursor_row;  // from the window's top: past its bottom when the window is away from it
  std::vector<InjectedKey> typed_ahead;
  // What is done and checked while the program runs.
  std::function<void(PseudoConsoleSession&)> while_running;
  DWORD exit_status;
  // The size MBASES.DAT must have, or a check of it.
  std::function<void(long long size)> check_message_base;
  std::vector<std::wstring> shown_after;  // texts on the screen at the end
  // How the program is started, in the case's folder; nullptr: tolka.exe on
  // the console with the two folders. A case started another way (another
  // program, or through cmd.exe with a redirection) judges its own output.
  std::function<std::wstring(const CaseFolder&)> command_line = nullptr;
  // What the run must have left in the case's folder (a log, no stray file).
  std::function<void(const CaseFolder&)> check_files = nullptr;
  // The end of the case folder's name.
  std::wstring folder_name_end = L"";
  SHORT buffer_columns = 80;
  SHORT window_columns = 80;
  // Resized while it runs: the window's bottom row is no longer the one the
  // program found.
  bool resized = false;
  // Checked at the end besides what every case checks.
  std::function<void(const PseudoConsoleSession&, const ConsoleCase&)> check_after = nullptr;
  WORD colours = found_colours;  // the console's, before the program starts
};

// The row the cursor starts on, and the row at the bottom of the window
// once the window is at the cursor.
int cursor_start_row(const ConsoleCase& c) { return c.window_top + c.cursor_row; }
int found_bottom_row(const ConsoleCase& c) {
  return std::max(c.window_top + 24, cursor_start_row(c));
}

// cmd.exe /c in the case's folder, as a batch file runs a line: the
// redirection leaves a blank at the end of the program's command line.
std::function<std::wstring(const CaseFolder&)> through_cmd(std::wstring program,
                                                           std::wstring words) {
  return [program, words](const CaseFolder& folder) {
    return L"cmd.exe /c cd /d \"" + folder.root() + L"\" && \"" + program + L"\" " + words +
           L" >LOG.TXT";
  };
}

// The same on code page 437 with what follows the program's words (a
// redirection, a pipe).
std::function<std::wstring(const CaseFolder&)> through_cmd_on_437(std::wstring program,
                                                                  std::wstring words_and_rest) {
  return [program, words_and_rest](const CaseFolder& folder) {
    return L"cmd.exe /c chcp 437 >NUL && cd /d \"" + folder.root() + L"\" && \"" + program +
           L"\" " + words_and_rest;
  };
}

const std::wstring non_ascii_name_end = L"-J\x00FCrgen";

void long_run_keys(PseudoConsoleSession& session) {
  ASSERT_TRUE(eventually([&] { return shown_area(session.window_rows()) > 0; }, 20s));
  const CONSOLE_CURSOR_INFO cursor = session.cursor_info();
  EXPECT_FALSE(cursor.bVisible);
  EXPECT_EQ(cursor.dwSize, found_cursor_size);
  expect_status_line_alone(session.window_rows(), long_run_areas);
  EXPECT_EQ(session.window_rows().back(), marker(24, 80));
  session.inject({up, f1, ctrl_c});
  const int before = shown_area(session.window_rows());
  EXPECT_TRUE(eventually([&] { return shown_area(session.window_rows()) > before + 100; }, 10s))
      << "the run did not go on after Up, F1 and Ctrl+C";
  EXPECT_TRUE(session.alive());
  session.inject({escape});
}

void prompt_waits_for_a_key(PseudoConsoleSession& session) {
  ASSERT_TRUE(eventually(
      [&] { return shows(session.window_rows(), L"Hit any key to return to system"); }, 20s));
  Sleep(1000);
  EXPECT_TRUE(session.alive()) << "the prompt did not wait for a key";
  // The cursor shows while the key is awaited, after the prompt.
  EXPECT_TRUE(session.cursor_info().bVisible);
  const COORD cursor = session.buffer_info().dwCursorPosition;
  EXPECT_EQ(trimmed(session.row_text(cursor.Y)), L"Hit any key to return to system");
  EXPECT_EQ(cursor.X, 31);
  EXPECT_TRUE(shows(session.window_rows(), L"Path not found in module TOLKA    at address "));
  session.inject({up});
}

// The buffer, row after row, each as wide as the buffer.
std::vector<std::wstring> buffer_rows(const PseudoConsoleSession& session) {
  const CONSOLE_SCREEN_BUFFER_INFO info = session.buffer_info();
  const std::wstring all = session.whole_buffer();
  const auto width = static_cast<std::size_t>(info.dwSize.X);
  std::vector<std::wstring> rows;
  for (std::size_t at = 0; at + width <= all.size(); at += width)
    rows.push_back(all.substr(at, width));
  return rows;
}

// The rows that were on screen above the cursor before the run are still in
// the buffer, in order, and below them every skipped area's line, in order,
// each with its empty line: nothing left the buffer but through its top.
void expect_scrollback_in_order(const PseudoConsoleSession& session, const ConsoleCase& c) {
  const std::vector<std::wstring> rows = buffer_rows(session);
  std::size_t at = 0;
  while (at < rows.size() && rows[at] != marker(c.window_top, c.buffer_columns)) ++at;
  ASSERT_LT(at, rows.size()) << "the rows shown before the run are gone";
  for (int row = c.window_top; row < c.window_top + c.cursor_row; ++row, ++at) {
    ASSERT_LT(at, rows.size());
    EXPECT_EQ(rows[at], marker(row, c.buffer_columns)) << row;
  }
  for (int n = 7; n <= 2'000; n += 7) {
    const std::wstring line =
        L"Ignoring passthru area " + std::to_wstring(n) + L", AREA." + std::to_wstring(n);
    while (at < rows.size() && trimmed(rows[at]) != line) ++at;
    ASSERT_LT(at + 1, rows.size()) << "not in the scrollback: " << wide_to_narrow(line);
    EXPECT_EQ(trimmed(rows[at + 1]), L"") << wide_to_narrow(line);
  }
}

// The window never moves sideways while the program runs.
void window_stays_at_the_left(PseudoConsoleSession& session) {
  while (session.alive()) {
    const CONSOLE_SCREEN_BUFFER_INFO info = session.buffer_info();
    ASSERT_EQ(info.srWindow.Left, 0) << "the window moved sideways";
    Sleep(5);
  }
}

// The buffer resized under the running program, as a terminal does: it goes
// on with its status line alone on the window's one row for it.
void resized_while_running(PseudoConsoleSession& session, COORD size) {
  ASSERT_TRUE(eventually([&] { return shown_area(session.window_rows()) > 0; }, 20s));
  HANDLE out = session.output();
  if (size.Y < 25) {
    const SMALL_RECT smaller{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
    SetConsoleWindowInfo(out, TRUE, &smaller);
  }
  ASSERT_TRUE(SetConsoleScreenBufferSize(out, size));
  const int before = shown_area(session.window_rows());
  EXPECT_TRUE(eventually([&] { return shown_area(session.window_rows()) > before + 100; }, 10s));
  const std::vector<std::wstring> rows = session.window_rows();
  expect_status_line_alone(rows, long_run_areas);
  EXPECT_NE(rows.back().rfind(L"Area ", 0), 0u) << "the bottom row was written";
  session.inject({escape});
}

// Started with the window away from the cursor: every row above the cursor
// keeps its marker, the run's output starts on the cursor's row, and the
// cursor ends after it, in the window.
void history_kept(const PseudoConsoleSession& session, const ConsoleCase& c) {
  const int start = cursor_start_row(c);
  for (int row = 0; row < start; ++row) {
    ASSERT_EQ(trimmed(session.row_text(row)), marker(row, c.buffer_columns)) << "row " << row;
  }
  EXPECT_EQ(trimmed(session.row_text(start)), L"");
  EXPECT_EQ(trimmed(session.row_text(start + 1)), L"TOLKA v3.02");
  int done = start;
  while (done < start + 60 && trimmed(session.row_text(done)) != L"Done!") ++done;
  const CONSOLE_SCREEN_BUFFER_INFO info = session.buffer_info();
  EXPECT_EQ(info.dwCursorPosition.Y, done + 2);
  EXPECT_EQ(info.dwCursorPosition.X, 0);
  EXPECT_LE(info.dwCursorPosition.Y, info.srWindow.Bottom);
  EXPECT_GE(info.dwCursorPosition.Y, info.srWindow.Top);
}

// Every cell of the window in the console's colours: the rows the run
// wrote as much as the markers around them.
void every_cell_in_found_colours(const PseudoConsoleSession& session, const ConsoleCase& c) {
  const CONSOLE_SCREEN_BUFFER_INFO info = session.buffer_info();
  for (int row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    const std::vector<WORD> attributes = session.row_attributes(row);
    const auto other =
        std::find_if(attributes.begin(), attributes.end(), [&](WORD a) { return a != c.colours; });
    if (other == attributes.end()) continue;
    ADD_FAILURE() << "row " << row << " has colours " << *other << ": "
                  << wide_to_narrow(session.row_text(row));
  }
}

// After a shrink: the bottom row holds no line of the run.
void bottom_row_left_alone(const PseudoConsoleSession& session, const ConsoleCase&) {
  const std::wstring bottom = trimmed(session.window_rows().back());
  EXPECT_NE(bottom.rfind(L"Area ", 0), 0u) << wide_to_narrow(bottom);
  EXPECT_NE(bottom, L"Done!");
}

const ConsoleCase cases[] = {
    {"the sample, started on the bottom row",
     ConsoleCase::sample,
     25,
     0,
     24,
     {},
     nullptr,
     0,
     [](long long size) { EXPECT_EQ(size, 9 * 272); },
     {L"TOLKA v3.02", L"Done!"}},
    {"the sample, started in the middle of a window low in a taller buffer",
     ConsoleCase::sample,
     300,
     200,
     12,
     {},
     nullptr,
     0,
     [](long long size) { EXPECT_EQ(size, 9 * 272); },
     {L"TOLKA v3.02", L"Done!"}},
    {"a long run: Up, F1 and Ctrl+C go by, Escape stops it",
     ConsoleCase::long_run,
     25,
     0,
     24,
     {},
     long_run_keys,
     0,
     [](long long size) {
       EXPECT_GT(size, 0);
       EXPECT_LT(size, (long_run_areas - long_run_areas / 7) * 272LL);
       EXPECT_EQ(size % 272, 0);
     },
     {L"Done!"}},
    {"Escape typed ahead stops the run before area 1",
     ConsoleCase::long_run,
     25,
     0,
     5,
     {escape},
     nullptr,
     0,
     [](long long size) { EXPECT_LE(size, 0); },
     {L"Done!"}},
    {"a missing folder: the report, then a key ends it",
     ConsoleCase::no_definition_folder,
     25,
     0,
     24,
     {},
     prompt_waits_for_a_key,
     255,
     [](long long size) { EXPECT_LE(size, 0); },
     {L"Path not found in module TOLKA    at address ", L"Hit any key to return to system"}},
    {.what = "tolka A B >LOG through cmd.exe: the blank before > is not part of B",
     .fixture = ConsoleCase::sample,
     .buffer_rows = 25,
     .cursor_row = 24,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_EQ(size, 9 * 272); },
     .command_line = through_cmd(program_path(), L"ADF RG"),
     .check_files =
         [](const CaseFolder& folder) {
           EXPECT_TRUE(file_bytes(folder.log_file()).ends_with("Done!\r\n\r\n"));
         }},
    {.what = "tolka DB >LOG through cmd.exe: one folder only, no \\MBASES.DAT at the root",
     .fixture = ConsoleCase::sample,
     .buffer_rows = 25,
     .cursor_row = 24,
     .exit_status = 255,
     .check_message_base = [](long long size) { EXPECT_LE(size, 0); },
     .command_line = through_cmd(program_path(), L"ADF"),
     .check_files =
         [](const CaseFolder& folder) {
           const std::string log = file_bytes(folder.log_file());
           EXPECT_NE(log.find("\r\nIllegal function call in module TOLKA    at address "),
                     std::string::npos)
               << log;
           EXPECT_FALSE(file_exists(folder.root().substr(0, 3) + L"MBASES.DAT"));
         }},
    {.what = "tolka-show on a folder with a non-ASCII letter: DOS characters on the console",
     .fixture = ConsoleCase::dos_characters,
     .buffer_rows = 25,
     .cursor_row = 0,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_LE(size, 0); },
     .shown_after = {non_ascii_name_end + L"\\ADF\\DBRIDGE.ADF", L"K\x00F6LN",
                     L"STRA\x00DF"
                     L"E \x2500\x2500 \x2190"},
     .command_line =
         [](const CaseFolder& folder) {
           return L"\"" + show_program_path() + L"\" " + folder.definition_folder() +
                  L"\\DBRIDGE.ADF";
         },
     .folder_name_end = non_ascii_name_end},
    {.what = "tolka-show --preview of folders with a non-ASCII letter",
     .fixture = ConsoleCase::dos_characters,
     .buffer_rows = 25,
     .cursor_row = 0,
     .exit_status = 1,  // a run would create MBASES.DAT
     .check_message_base = [](long long size) { EXPECT_LE(size, 0); },
     .shown_after = {L"-J\x00FCRGEN\\", L"MBASES.DAT does not exist: a run creates it.",
                     L"K\x00F6LN"},
     .command_line =
         [](const CaseFolder& folder) {
           return L"\"" + show_program_path() + L"\" --preview " + folder.definition_folder() +
                  L" " + folder.message_base_folder();
         },
     .folder_name_end = non_ascii_name_end},
    {.what = "tolka-show >LOG through cmd.exe: the console's code page, CR LF",
     .fixture = ConsoleCase::dos_characters,
     .buffer_rows = 25,
     .cursor_row = 24,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_LE(size, 0); },
     .command_line = through_cmd_on_437(show_program_path(), L"ADF\\DBRIDGE.ADF >LOG.TXT"),
     .check_files =
         [](const CaseFolder& folder) {
           // o with diaeresis, sharp s and the box line as their bytes of
           // code page 437; Escape's arrow is a control byte there: "?".
           const std::string log = file_bytes(folder.log_file());
           EXPECT_NE(log.find("K\x94LN"), std::string::npos) << log;
           EXPECT_NE(log.find("STRA\xE1"
                              "E \xC4\xC4 ?"),
                     std::string::npos)
               << log;
           EXPECT_EQ(std::count(log.begin(), log.end(), '\n'),
                     std::count(log.begin(), log.end(), '\r'));
           EXPECT_NE(log.find("\r\n"), std::string::npos) << log;
         },
     .folder_name_end = non_ascii_name_end},
    {.what = "tolka-show --utf8 >LOG and --json >LOG: UTF-8",
     .fixture = ConsoleCase::dos_characters,
     .buffer_rows = 25,
     .cursor_row = 24,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_LE(size, 0); },
     .command_line = through_cmd_on_437(
         show_program_path(), L"--utf8 ADF\\DBRIDGE.ADF >LOG.TXT && \"" + show_program_path() +
                                  L"\" --json ADF\\DBRIDGE.ADF >>LOG.TXT"),
     .check_files =
         [](const CaseFolder& folder) {
           const std::string log = file_bytes(folder.log_file());
           const std::size_t json = log.find("{\"");
           ASSERT_NE(json, std::string::npos) << log;
           const std::string table = log.substr(0, json);
           EXPECT_NE(table.find("K\xC3\xB6LN"), std::string::npos) << table;
           EXPECT_EQ(std::count(table.begin(), table.end(), '\n'),
                     std::count(table.begin(), table.end(), '\r'));
           EXPECT_NE(table.find("STRA\xC3\x9F"
                                "E \xE2\x94\x80\xE2\x94\x80 \xE2\x86\x90"),
                     std::string::npos)
               << table;
           // JSON Lines: LF alone.
           EXPECT_EQ(log.find('\r', json), std::string::npos) << log.substr(json);
           EXPECT_NE(log.find("K\xC3\xB6LN", json), std::string::npos) << log.substr(json);
         },
     .folder_name_end = non_ascii_name_end},
    {.what = "tolka-show FILE | more on code page 437: the DOS characters as themselves",
     .fixture = ConsoleCase::dos_characters,
     .buffer_rows = 25,
     .cursor_row = 0,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_LE(size, 0); },
     .shown_after = {L"K\x00F6LN",
                     L"STRA\x00DF"
                     L"E \x2500\x2500 ?"},
     .command_line = through_cmd_on_437(show_program_path(), L"ADF\\DBRIDGE.ADF | more"),
     .folder_name_end = non_ascii_name_end},
    {.what = "tolka-show /? is the help",
     .fixture = ConsoleCase::sample,
     .buffer_rows = 25,
     .cursor_row = 0,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_LE(size, 0); },
     .shown_after = {L"Usage: tolka-show [OPTION]... FILE", L"-h, --help"},
     .command_line = [](const CaseFolder&) { return L"\"" + show_program_path() + L"\" /?"; }},
    {.what = "started with the window scrolled back: the history kept, the output at the cursor",
     .fixture = ConsoleCase::sample,
     .buffer_rows = 300,
     .window_top = 0,
     .cursor_row = 201,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_EQ(size, 9 * 272); },
     .shown_after = {L"Done!"},
     .check_after = history_kept},
    {.what = "the cursor one row below the window, as a resize leaves it",
     .fixture = ConsoleCase::sample,
     .buffer_rows = 300,
     .window_top = 100,
     .cursor_row = 25,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_EQ(size, 9 * 272); },
     .shown_after = {L"Done!"},
     .check_after = history_kept},
    {.what = "a console of colour 1F: every row the run wrote keeps it",
     .fixture = ConsoleCase::sample,
     .buffer_rows = 25,
     .window_top = 0,
     .cursor_row = 24,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_EQ(size, 9 * 272); },
     .shown_after = {L"Done!"},
     .check_after = every_cell_in_found_colours,
     .colours = 0x1F},
    {.what = "a 9,001-row buffer, the window at its top: the window moves down",
     .fixture = ConsoleCase::skipped_list,
     .buffer_rows = 9001,
     .window_top = 0,
     .cursor_row = 24,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_EQ(size, (2'000 - 2'000 / 7) * 272LL); },
     .shown_after = {L"Done!"},
     .check_after = expect_scrollback_in_order},
    {.what = "a 9,001-row buffer, the window at its end: the buffer scrolls from its top",
     .fixture = ConsoleCase::skipped_list,
     .buffer_rows = 9001,
     .window_top = 8976,
     .cursor_row = 12,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_EQ(size, (2'000 - 2'000 / 7) * 272LL); },
     .shown_after = {L"Done!"},
     .check_after = expect_scrollback_in_order},
    {.what = "a window narrower than its buffer never moves sideways",
     .fixture = ConsoleCase::skipped_list,
     .buffer_rows = 25,
     .window_top = 0,
     .cursor_row = 24,
     .while_running = window_stays_at_the_left,
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_EQ(size, (2'000 - 2'000 / 7) * 272LL); },
     .shown_after = {L"Done!"},
     .buffer_columns = 120,
     .window_columns = 60},
    {.what = "the buffer shrunk during the run",
     .fixture = ConsoleCase::long_run,
     .buffer_rows = 25,
     .window_top = 0,
     .cursor_row = 24,
     .while_running =
         [](PseudoConsoleSession& session) {
           resized_while_running(session, {60, 20});
         },
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_GT(size, 0); },
     .shown_after = {L"Done!"},
     .resized = true,
     .check_after = bottom_row_left_alone},
    {.what = "the buffer grown during the run",
     .fixture = ConsoleCase::long_run,
     .buffer_rows = 25,
     .window_top = 0,
     .cursor_row = 24,
     .while_running =
         [](PseudoConsoleSession& session) {
           resized_while_running(session, {100, 60});
         },
     .exit_status = 0,
     .check_message_base = [](long long size) { EXPECT_GT(size, 0); },
     .shown_after = {L"Done!"}},
};

std::string definitions_for(ConsoleCase::Fixture fixture) {
  switch (fixture) {
    case ConsoleCase::sample:
      return fixtures::adf_file(fixtures::sample_areas());
    case ConsoleCase::long_run:
      return fixtures::adf_file(fixtures::numbered_areas(long_run_areas));
    case ConsoleCase::dos_characters: {
      // \x94 is o with diaeresis, \xE1 sharp s, \xC4 a box line, \x1B Escape's
      // arrow: each must show as its DOS character, never as "?".
      std::vector<fixtures::AdfArea> areas(2);
      areas[0].name = "K\x94LN";
      areas[1].name =
          "STRA\xE1"
          "E \xC4\xC4 \x1B";
      for (fixtures::AdfArea& area : areas) area.path = "C:\\MAIL\\";
      return fixtures::adf_file(areas);
    }
    case ConsoleCase::skipped_list:
      return fixtures::adf_file(fixtures::numbered_areas(2'000));
    default:
      return {};
  }
}

// The checks every run must pass at its end, whatever the case.
void expect_console_given_back(const PseudoConsoleSession& session, const ConsoleCase& c) {
  const CONSOLE_SCREEN_BUFFER_INFO info = session.buffer_info();
  // Lines leave the window downwards, where the buffer has room, and never
  // sideways.
  EXPECT_GE(info.srWindow.Top, c.window_top);
  EXPECT_EQ(info.srWindow.Left, 0);
  if (!c.resized) {
    EXPECT_EQ(info.srWindow.Right, c.window_columns - 1);
  }
  EXPECT_EQ(info.wAttributes, c.colours);
  const CONSOLE_CURSOR_INFO cursor = session.cursor_info();
  EXPECT_TRUE(cursor.bVisible);
  EXPECT_EQ(cursor.dwSize, found_cursor_size);
  const std::vector<std::wstring> rows = session.window_rows();
  if (!c.resized) {
    // The row found at the bottom of the window went down with it.
    EXPECT_EQ(trimmed(rows.back()), marker(found_bottom_row(c), c.buffer_columns))
        << "the bottom row was touched";
    // Nothing below the window was written: a row there holds its marker,
    // or is blank where the buffer grew (how far the window went down into
    // the new rows depends on how far the run got before Escape).
    const int below = info.srWindow.Bottom + 1;
    if (below < info.dwSize.Y) {
      const std::wstring found = below < c.buffer_rows ? marker(below, c.buffer_columns) : L"";
      EXPECT_EQ(trimmed(session.row_text(below)), found) << "row " << below;
    }
  }
  // With room below the window, nothing above it moves.
  if (c.window_top > 0 && c.window_top + 25 < c.buffer_rows) {
    EXPECT_EQ(session.row_text(c.window_top - 1), marker(c.window_top - 1, c.buffer_columns));
  }
  EXPECT_EQ(session.whole_buffer().find(L'\x1b'), std::wstring::npos) << "an escape was shown";
  if (c.fixture == ConsoleCase::long_run) expect_status_line_alone(rows, long_run_areas);
  for (const std::wstring& text : c.shown_after) {
    EXPECT_TRUE(shows(rows, text)) << wide_to_narrow(text);
  }
}

// Each passthru area of the sample keeps its line, an empty line below it.
void expect_skipped_areas(const std::vector<std::wstring>& rows) {
  for (const wchar_t* line :
       {L"Ignoring passthru area 3, BADMAIL", L"Ignoring passthru area 7, NODELIST",
        L"Ignoring passthru area 11, TEST"}) {
    bool found = false;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      if (trimmed(rows[i]) != line) continue;
      found = true;
      EXPECT_EQ(trimmed(rows[i + 1]), L"") << wide_to_narrow(line);
    }
    EXPECT_TRUE(found) << wide_to_narrow(line);
  }
}

void expect_texts_in_colours(const PseudoConsoleSession& session, const std::wstring& text,
                             WORD colours) {
  const CONSOLE_SCREEN_BUFFER_INFO info = session.buffer_info();
  for (int row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    const std::size_t at = session.row_text(row).find(text);
    if (at == std::wstring::npos) continue;
    EXPECT_EQ(session.row_attributes(row)[at], colours) << wide_to_narrow(text);
  }
}

TEST(ConsoleHarness, TheConsoleReadBack) {
  ASSERT_FALSE(program_path().empty()) << "TOLKA_PROGRAM is not set";
  // Ctrl+C injected into the console may reach every process attached to it.
  SetConsoleCtrlHandler(nullptr, TRUE);
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseFolder folder(definitions_for(c.fixture),
                            c.fixture != ConsoleCase::no_definition_folder, c.folder_name_end);
    PseudoConsoleSession session(c.command_line ? c.command_line(folder)
                                                : L"\"" + program_path() + L"\" " +
                                                      folder.definition_folder() + L" " +
                                                      folder.message_base_folder());
    ASSERT_TRUE(session.ready()) << "no pseudo console";
    prepare_screen(session, c.buffer_rows, c.window_top, c.cursor_row, c.buffer_columns,
                   c.window_columns, c.colours);
    if (!c.typed_ahead.empty()) session.inject(c.typed_ahead);
    session.go();
    if (c.while_running) c.while_running(session);
    const std::optional<DWORD> status = session.wait_for_exit(60s);
    ASSERT_TRUE(status.has_value()) << "tolka.exe did not end";
    EXPECT_EQ(*status, c.exit_status);
    expect_console_given_back(session, c);
    if (c.fixture == ConsoleCase::sample && !c.command_line) {
      expect_skipped_areas(session.window_rows());
      expect_texts_in_colours(session, L"Done!", c.colours);
    }
    c.check_message_base(folder.message_base_size());
    if (c.check_files) c.check_files(folder);
    if (c.check_after) c.check_after(session, c);
    if (::testing::Test::HasFailure()) {
      for (const std::wstring& row : session.window_rows()) {
        std::printf("|%s|\n", wide_to_narrow(row).c_str());
      }
    }
  }
}

}  // namespace
}  // namespace tolka

namespace tolka {
namespace {

// The manifest the loader reads declares both programs long-path aware.
TEST(ProgramManifest, BothProgramsAreLongPathAware) {
  for (const std::wstring& program : {program_path(), show_program_path()}) {
    HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr) << wide_to_narrow(program);
    HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << wide_to_narrow(program);
    const auto* text = static_cast<const char*>(LockResource(LoadResource(image, found)));
    const std::string manifest(text, SizeofResource(image, found));
    EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos)
        << manifest;
    FreeLibrary(image);
  }
}

// Not a check: scripts/benchmark-windows-console runs it to compare a long
// run drawn on the console with the same run written to a file.
std::chrono::milliseconds run_on_the_console(const CaseFolder& folder) {
  PseudoConsoleSession session(L"\"" + program_path() + L"\" " + folder.definition_folder() + L" " +
                               folder.message_base_folder());
  if (!session.ready()) return {};
  prepare_screen(session, 25, 0, 24);
  const auto start = std::chrono::steady_clock::now();
  session.go();
  EXPECT_EQ(session.wait_for_exit(600s), std::optional<DWORD>(0));
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

// Standard output to a real file, new for each run, as "tolka A B >LOG.TXT"
// makes it; no keys.
std::chrono::milliseconds run_into_a_file(const CaseFolder& folder) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                           OPEN_EXISTING, 0, nullptr);
  HANDLE log = CreateFileW(folder.log_file().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                           CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = log;
  startup.hStdError = log;
  std::wstring line = L"\"" + program_path() + L"\" " + folder.definition_folder() + L" " +
                      folder.message_base_folder();
  PROCESS_INFORMATION child{};
  const auto start = std::chrono::steady_clock::now();
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &child)) {
    WaitForSingleObject(child.hProcess, 600'000);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  CloseHandle(log);
  CloseHandle(nul);
  EXPECT_GT(file_bytes(folder.log_file()).size(), 0u);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

long long median(std::vector<long long> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Paired rounds, the console run and the file run one after the other in
// each, so that a slow spell of the machine falls on both, the one that goes
// first changing from round to round; the medians and the median of the
// rounds' ratios.
TEST(ConsoleBenchmark, DISABLED_ALongRunOnTheConsoleAndIntoAFile) {
  wchar_t rounds_text[16] = L"5";
  GetEnvironmentVariableW(L"TOLKA_ROUNDS", rounds_text, 16);
  const int rounds = std::max(1, _wtoi(rounds_text));
  for (const bool with_passthru : {true, false}) {
    std::vector<fixtures::AdfArea> areas = fixtures::numbered_areas(long_run_areas);
    if (!with_passthru) {
      for (fixtures::AdfArea& area : areas) area.passthru = false;
    }
    const CaseFolder folder(fixtures::adf_file(areas));
    std::vector<long long> console;
    std::vector<long long> file;
    std::vector<long long> permille;  // console / file, times 1,000
    const long long records = with_passthru ? long_run_areas - long_run_areas / 7 : long_run_areas;
    // Each run converts every area into a new MBASES.DAT.
    const auto timed = [&](auto run) {
      DeleteFileW(folder.message_base_file().c_str());
      const long long ms = run(folder).count();
      EXPECT_EQ(folder.message_base_size(), records * 272);
      return ms;
    };
    for (int round = 0; round < rounds; ++round) {
      if (round % 2 == 0) {
        console.push_back(timed(run_on_the_console));
        file.push_back(timed(run_into_a_file));
      } else {
        file.push_back(timed(run_into_a_file));
        console.push_back(timed(run_on_the_console));
      }
      permille.push_back(file.back() > 0 ? console.back() * 1000 / file.back() : 0);
    }
    std::string each_round;
    for (const long long ratio : permille) {
      char text[16];
      std::snprintf(text, sizeof text, " %.2f", static_cast<double>(ratio) / 1000.0);
      each_round += text;
    }
    std::printf(
        "%d areas%s, %d rounds: console %lld ms, file %lld ms (medians), ratio %.2f (rounds:%s)\n",
        long_run_areas, with_passthru ? ", every 7th passthru" : ", none passthru", rounds,
        median(console), median(file), static_cast<double>(median(permille)) / 1000.0,
        each_round.c_str());
  }
}

}  // namespace
}  // namespace tolka
