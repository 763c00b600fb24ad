#include "platform/windows/windows_console_screen.h"

#include <algorithm>
#include <string>

#include "platform/windows/windows_errors.h"

namespace tolka {
namespace {

// Older consoles refuse a block of more than 64 KiB in one call, so larger
// ones go in bands of whole rows.
constexpr int most_cells_a_call = 8000;

COORD cell(int column, int row) { return {static_cast<SHORT>(column), static_cast<SHORT>(row)}; }

SMALL_RECT rectangle(const CellArea& area) {
  return {static_cast<SHORT>(area.left), static_cast<SHORT>(area.top),
          static_cast<SHORT>(area.right), static_cast<SHORT>(area.bottom)};
}

int rows_a_call(const CellArea& area) { return std::max(1, most_cells_a_call / area.columns()); }

}  // namespace

// A console whose state cannot be read (none should get here) is taken as
// the usual 80 x 25 window with the cursor at its top.
ScreenGeometry WindowsConsoleScreen::geometry() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return {};
  return {info.dwSize.X,
          info.dwSize.Y,
          {info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom},
          {info.dwCursorPosition.X, info.dwCursorPosition.Y},
          info.wAttributes};
}

void WindowsConsoleScreen::read(CellArea area, std::span<ScreenCell> cells) const {
  const int width = area.columns();
  for (int top = area.top; top <= area.bottom; top += rows_a_call(area)) {
    const CellArea band{area.left, top, area.right,
                        std::min(area.bottom, top + rows_a_call(area) - 1)};
    block_.assign(static_cast<std::size_t>(width * band.rows()), CHAR_INFO{});
    SMALL_RECT region = rectangle(band);
    if (!ReadConsoleOutputW(output_, block_.data(), cell(width, band.rows()), cell(0, 0),
                            &region)) {
      continue;  // left as the caller filled it
    }
    // Only the cells inside the buffer were read.
    for (int row = region.Top; row <= region.Bottom; ++row) {
      for (int column = region.Left; column <= region.Right; ++column) {
        const CHAR_INFO& from =
            block_[static_cast<std::size_t>((row - top) * width + column - area.left)];
        cells[static_cast<std::size_t>((row - area.top) * width + column - area.left)] = {
            static_cast<char16_t>(from.Char.UnicodeChar), from.Attributes};
      }
    }
  }
}

void WindowsConsoleScreen::write(CellArea area, std::span<const ScreenCell> cells) {
  const int width = area.columns();
  for (int top = area.top; top <= area.bottom && !refused(); top += rows_a_call(area)) {
    const CellArea band{area.left, top, area.right,
                        std::min(area.bottom, top + rows_a_call(area) - 1)};
    write_rows(band, cells.subspan(static_cast<std::size_t>((top - area.top) * width),
                                   static_cast<std::size_t>(band.rows() * width)));
  }
}

// The console clips the block to the buffer itself.
void WindowsConsoleScreen::write_rows(CellArea area, std::span<const ScreenCell> cells) {
  block_.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    block_[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
    block_[i].Attributes = cells[i].colours;
  }
  SMALL_RECT region = rectangle(area);
  if (!WriteConsoleOutputW(output_, block_.data(), cell(area.columns(), area.rows()), cell(0, 0),
                           &region)) {
    refusal_ = error_from_windows(GetLastError());
  }
}

// The clip rectangle keeps the scroll inside area: the rows below it (the
// window's bottom row) and beside it are not touched.
void WindowsConsoleScreen::scroll_up(CellArea area, int rows, CellColours colours) {
  if (refused() || rows <= 0) return;
  const SMALL_RECT clip = rectangle(area);
  CHAR_INFO fill{};
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = colours;
  if (rows > area.bottom - area.top) {
    // Everything leaves: the area is filled blank. A scroll whose
    // destination lies below the clip leaves stray cells on some consoles.
    for (int row = area.top; row <= area.bottom; ++row) {
      DWORD done = 0;
      const auto width = static_cast<DWORD>(area.columns());
      FillConsoleOutputCharacterW(output_, L' ', width, cell(area.left, row), &done);
      FillConsoleOutputAttribute(output_, colours, width, cell(area.left, row), &done);
    }
    return;
  }
  const SMALL_RECT moved = rectangle({area.left, area.top + rows, area.right, area.bottom});
  ScrollConsoleScreenBufferW(output_, &moved, &clip, cell(area.left, area.top), &fill);
}

// Output is processed, so each line feed also returns to column 1. The
// buffer's size is read just before and the cursor just after: a resize in
// between shows as a cursor that went down instead of rows that left, and
// the window the console moved after it is put back. The bottom row's
// characters follow the feeds in the one write, with wrapping off so that
// the last of them feeds no further line; a row holding a control
// character, which processed output would act on, is left to the caller's
// next write.
int WindowsConsoleScreen::feed_lines(CellPosition last_row, int rows,
                                     std::span<const ScreenCell> last_row_after) {
  if (refused() || rows <= 0) return rows;
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!GetConsoleScreenBufferInfo(output_, &before) || before.dwSize.Y - 1 != last_row.row) {
    return 0;
  }
  SetConsoleCursorPosition(output_, cell(last_row.column, last_row.row));
  std::wstring text(static_cast<std::size_t>(rows), L'\n');
  const bool with_row = std::none_of(last_row_after.begin(), last_row_after.end(),
                                     [](const ScreenCell& c) { return c.character < u' '; });
  if (with_row) {
    for (const ScreenCell& c : last_row_after) text += static_cast<wchar_t>(c.character);
  }
  DWORD mode = 0;
  const bool unwrapped =
      with_row && GetConsoleMode(output_, &mode) &&
      SetConsoleMode(output_, mode & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
  DWORD written = 0;
  const BOOL wrote =
      WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  if (unwrapped) SetConsoleMode(output_, mode);
  if (!wrote) {
    refusal_ = error_from_windows(GetLastError());
    return rows;
  }
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (!GetConsoleScreenBufferInfo(output_, &after)) return rows;
  const int moved = std::clamp(after.dwCursorPosition.Y - last_row.row, 0, rows);
  if (moved > 0) {
    // The row went onto a row the resize added below, which stays blank.
    if (with_row) {
      DWORD done = 0;
      FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(last_row_after.size()),
                                  cell(last_row.column, after.dwCursorPosition.Y), &done);
    }
    SetConsoleWindowInfo(output_, TRUE, &before.srWindow);
  }
  return rows - moved;
}

void WindowsConsoleScreen::move_window(CellArea area) {
  if (refused()) return;
  const SMALL_RECT window = rectangle(area);
  SetConsoleWindowInfo(output_, TRUE, &window);
}

void WindowsConsoleScreen::move_cursor(CellPosition to) {
  if (refused()) return;
  SetConsoleCursorPosition(output_, cell(to.column, to.row));
}

void WindowsConsoleScreen::show_cursor(bool visible) {
  CONSOLE_CURSOR_INFO info{};
  if (!GetConsoleCursorInfo(output_, &info)) return;
  info.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(output_, &info);
}

}  // namespace tolka
