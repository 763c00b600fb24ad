// The console model's screen when it is drawn in place, whatever draws it:
// what the run says (text, line ends, the status line, a skipped area, the
// report) becomes the frame's drawing operations, and once a frame
// send() hands them to the renderer. It decides what the screen shows: the
// status row is collected between open_row and the end of the line; ended as
// a progress line it waits undrawn until the next one replaces it, so of the
// progress lines of a frame only the last is drawn; ended any other way it
// stays, and covers a progress line still waiting; anything else shows the
// waiting progress line first, so the last one is never lost; and of the
// rows that stay within one frame only those the renderer keeps are sent.
#pragma once

#include <cstddef>
#include <string_view>

#include "driver/draw_list.h"
#include "driver/pending_rows.h"
#include "driver/screen_renderer.h"

namespace tolka {

class ScreenModel {
 public:
  explicit ScreenModel(ScreenRenderer& renderer);

  void text(std::string_view bytes, TextSource source);
  void line_end();
  void to_column_1();
  // The status row starts, empty, from column 1.
  void open_row();
  // What was written since open_row is the latest progress line.
  void end_progress();
  // The same in one piece: a progress line, and a row that stays (with its
  // line end), each a text of the program followed by a name from the data
  // file.
  void progress(std::string_view text, std::string_view name);
  void row(std::string_view text, std::string_view name);
  // Bytes of the error report; an open row stays first.
  void report(std::string_view bytes);
  // Everything so far goes out as one frame.
  void send();

 private:
  DrawList& out() { return head_rows_ < head_limit() ? head_ : tail_.list(); }
  std::size_t head_limit() const { return kept_ == 0 ? every_row_batch : kept_; }
  void draw_waiting_progress();
  void end_row();

  // Where every row is kept, the drawing goes to the renderer in batches of
  // this many rows, so no frame holds more.
  static constexpr std::size_t every_row_batch = 200;

  ScreenRenderer& renderer_;
  std::size_t kept_;
  bool row_open_ = false;
  DrawList row_;  // the open status row's texts
  bool progress_waiting_ = false;
  DrawList progress_;  // the waiting progress line's texts
  DrawList head_;      // the frame's drawing, its first rows
  std::size_t head_rows_ = 0;
  PendingRows tail_;  // the rows after those, the last of them
};

}  // namespace tolka
