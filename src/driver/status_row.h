// The rule of the status row for a writer that rewrites it in place. Between
// clear_row and the end of the line, what is written is collected as one
// row, to be drawn in one piece. A row ended by end_progress is a progress
// line: the next progress line replaces it, so it may wait undrawn while the
// next one follows soon, but it is drawn before anything else is shown. A
// row ended any other way (a line end, a report) stays on the screen and
// covers a progress line still waiting, which is then dropped.
#pragma once

#include <string>
#include <string_view>

namespace tolka {

class StatusRow {
 public:
  // clear_row: a row starts, empty.
  void open() {
    open_ = true;
    row_.clear();
  }
  bool is_open() const { return open_; }
  // Where the open row's bytes are collected.
  std::string& collected() { return row_; }
  // Back to column 1 inside the open row: what was collected is dropped.
  void restart() { row_.clear(); }

  // The open row becomes the latest progress line, waiting to be drawn.
  void end_as_progress() {
    open_ = false;
    progress_.swap(row_);
    row_.clear();
    progress_waiting_ = true;
  }
  // The open row stays on the screen; the caller draws the text returned,
  // which holds until the next open().
  std::string_view end_as_lasting() {
    open_ = false;
    progress_waiting_ = false;
    return row_;
  }

  bool progress_waiting() const { return progress_waiting_; }
  // The progress line to draw now; it no longer waits.
  std::string_view take_progress() {
    progress_waiting_ = false;
    return progress_;
  }

 private:
  bool open_ = false;
  std::string row_;
  bool progress_waiting_ = false;
  std::string progress_;
};

}  // namespace tolka
