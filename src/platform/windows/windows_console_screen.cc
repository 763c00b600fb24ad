#include "platform/windows/windows_console_screen.h"

#include "platform/windows/windows_errors.h"

namespace tolka {
namespace {

COORD cell(int column, int row) { return {static_cast<SHORT>(column), static_cast<SHORT>(row)}; }

SMALL_RECT rectangle(int left, int top, int right, int bottom) {
  return {static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(right),
          static_cast<SHORT>(bottom)};
}

}  // namespace

// A console whose state cannot be read (none should get here) is taken as
// the usual 80 x 25 window with the cursor at its top.
CellArea WindowsConsoleScreen::window() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return {0, 0, 79, 24};
  return {info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom};
}

CellPosition WindowsConsoleScreen::cursor() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return {};
  return {info.dwCursorPosition.X, info.dwCursorPosition.Y};
}

void WindowsConsoleScreen::move_cursor(CellPosition to) {
  if (refused()) return;
  SetConsoleCursorPosition(output_, cell(to.column, to.row));
}

void WindowsConsoleScreen::write(std::u16string_view characters) {
  if (refused()) return;
  const auto* units = reinterpret_cast<const wchar_t*>(characters.data());
  std::size_t done = 0;
  while (done < characters.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(characters.size() - done);
    if (!WriteConsoleW(output_, units + done, count, &written, nullptr)) {
      refusal_ = error_from_windows(GetLastError());
      return;
    }
    if (written == 0) return;
    done += written;
  }
}

void WindowsConsoleScreen::blank(CellPosition from, int count, CellColours colours) {
  if (count <= 0 || refused()) return;
  DWORD done = 0;
  const COORD start = cell(from.column, from.row);
  FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(count), start, &done);
  FillConsoleOutputAttribute(output_, colours, static_cast<DWORD>(count), start, &done);
}

// The clip rectangle keeps the scroll inside area: the rows below it (the
// window's bottom row) and beside it are not touched.
void WindowsConsoleScreen::scroll_up(CellArea area, CellColours colours) {
  if (refused()) return;
  if (area.bottom <= area.top) {
    blank({area.left, area.top}, area.right - area.left + 1, colours);
    return;
  }
  const SMALL_RECT moved = rectangle(area.left, area.top + 1, area.right, area.bottom);
  const SMALL_RECT clip = rectangle(area.left, area.top, area.right, area.bottom);
  CHAR_INFO fill{};
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = colours;
  ScrollConsoleScreenBufferW(output_, &moved, &clip, cell(area.left, area.top), &fill);
}

void WindowsConsoleScreen::set_colours(CellColours colours) {
  SetConsoleTextAttribute(output_, colours);
}

void WindowsConsoleScreen::show_cursor(bool visible) {
  CONSOLE_CURSOR_INFO info{};
  if (!GetConsoleCursorInfo(output_, &info)) return;
  info.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(output_, &info);
}

}  // namespace tolka
