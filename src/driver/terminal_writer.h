// The console on a terminal: VT sequences that map the 80-column model onto
// it. The cursor is hidden, text is light grey on black and the bottom row is
// kept out of scrolling from the first output on; texts of the data files go
// through the DOS character table, so none of their bytes acts as a control.
// At most one write a frame; rows that scroll out of sight within it are let
// go (see PendingRows).
#pragma once

#include <string>

#include "driver/in_place_writer.h"
#include "driver/pending_rows.h"
#include "platform/console_host.h"

namespace tolka {

class TerminalWriter final : public InPlaceWriter {
 public:
  explicit TerminalWriter(ConsoleHost& host);

 private:
  void collect(std::string& row, std::string_view bytes, TextSource source) override;
  void draw_text(std::string_view bytes, TextSource source) override;
  void draw_line_end(bool after_progress) override;
  void draw_column_1() override;
  void draw_row(std::string_view row, bool with_line_end) override;
  void draw_progress(std::string_view line) override;
  void draw_report(std::string_view bytes) override;
  void send() override;

  void emit(std::string_view bytes);
  void start_screen();
  bool count_line_end();
  void send_pending_rows();

  ConsoleHost& host_;
  const TerminalSize size_;
  const bool utf8_;
  const int window_rows_;  // the rows that scroll: all but the bottom one
  bool started_ = false;
  // Line ends so far, up to window_rows_: from window_rows_ - 1 on, the
  // cursor stands on the bottom row of the window wherever it started.
  int line_ends_ = 0;
  PendingRows pending_rows_;
  std::string shown_;  // a text on its way to the host; its buffer is reused
};

}  // namespace tolka
