// The screen model's frames on a terminal: VT sequences that map the
// 80-column model onto it. The cursor is hidden and text is light grey on
// black from the first output on, and the bottom row is kept: out of the
// scroll region in a window of three rows or more, and in a window of two,
// which can have no scroll region of one row, by drawing every row that
// stays over the one above it, so nothing scrolls. Texts of the data files go
// through the DOS character table, so none of their bytes acts as a
// control. One write a frame.
//
// The window's size is read at every frame. After a resize the frame first
// clears a progress line that wrapped at the new width and sets the scroll
// region again (the terminal dropped it). The cursor stays in column 1 of a
// progress line once it is drawn, so on a terminal that wraps its lines
// again at a resize (tmux and most others) the line's other pieces are the
// rows just below the cursor; one that cuts its lines instead (xterm) has
// none there, and the rows blanked are blank already, or at worst the kept
// bottom row.
#pragma once

#include <string>
#include <vector>

#include "driver/screen_renderer.h"
#include "platform/console_host.h"
#include "platform/terminal_window.h"

namespace tolka {

class TerminalRenderer final : public ScreenRenderer {
 public:
  TerminalRenderer(ConsoleHost& output, TerminalWindow& window);

  std::size_t rows_kept() const override;
  void draw(const DrawList& list) override;
  void send() override;

 private:
  bool two_rows() const { return size_.rows == 2; }
  void open_frame();
  void start_screen();
  void follow_resize(TerminalSize now);
  void set_restore_bytes();
  void add_scroll_region();
  void leave_parked();
  void render(const DrawList& list);
  void draw_text(std::string_view bytes, TextSource source);
  void draw_line_end();
  void draw_row_start();
  void draw_progress(const DrawList& list, const DrawOp* piece, std::size_t pieces);
  void show_progress_line();

  ConsoleHost& output_;
  TerminalWindow& window_;
  const bool utf8_;
  TerminalSize size_;  // as read at the start of the last frame
  bool started_ = false;
  std::vector<const DrawList*> lists_;  // the frame's, drawn when it is sent
  bool region_set_ = false;             // a scroll region was set at some time
  std::string bytes_;                   // the frame's bytes; the buffer is reused
  // The cursor stands in column 1 of the progress line last drawn; its text
  // as shown, and how many characters of it the row holds.
  bool parked_ = false;
  std::string progress_line_;
  std::size_t progress_width_ = 0;
  // In a window of two rows: the row ended, and the next text replaces it;
  // the characters on the row so far, which a row's text may not pass.
  bool row_ended_ = false;
  std::size_t row_characters_ = 0;
  std::string shown_;  // a text on its way; reused
};

}  // namespace tolka
