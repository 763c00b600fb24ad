// The status row of a writer that rewrites it in place: what is written
// between clear_row and the end of the line is collected as one row. Ended
// by end_progress it is a progress line, which may wait undrawn until the
// next one replaces it; ended any other way it stays, and covers a progress
// line still waiting.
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
