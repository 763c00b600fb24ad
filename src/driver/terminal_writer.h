// The console's output when standard output is a terminal: VT sequences that
// map the 80-column model onto it. From the first output the cursor is hidden,
// text is light grey on black and the terminal's bottom row is kept out of
// scrolling. The status line is rewritten in place (carriage return, the
// text cut to the terminal's width, erase to the end of the row), and texts
// from the data files are shown through the DOS character table so that none
// of their bytes acts as a control.
//
// The terminal gets at most one write per frame: what the key polls of a
// frame would have shown goes out together at the first poll after it, with
// the status line as it stands then and the rows that stay (skipped areas)
// as far as they can still be seen in the window (see PendingRows). A flush
// (before a wait for a key, at the end) shows the latest state at once.
#pragma once

#include <string>

#include "driver/output_pacing.h"
#include "driver/pending_rows.h"
#include "driver/screen_writer.h"
#include "driver/status_row.h"
#include "platform/console_host.h"

namespace tolka {

class TerminalWriter final : public ScreenWriter {
 public:
  explicit TerminalWriter(ConsoleHost& host);

  void text(std::string_view bytes, TextSource source) override;
  void line_end() override;
  bool to_column_1() override;
  bool clear_row() override;
  void end_progress() override;
  void report(std::string_view bytes) override;
  void flush() override;
  void flush_when_due() override;

 private:
  void emit(std::string_view bytes);
  void show(std::string_view bytes);
  void start_screen();
  void close_row();
  void add_pending_row();
  void send_pending_rows();
  void draw_progress();

  ConsoleHost& host_;
  const TerminalSize size_;
  const bool utf8_;
  const int window_rows_;  // the rows that scroll: all but the bottom one
  bool started_ = false;
  // Line ends so far, up to window_rows_: from window_rows_ - 1 on, the
  // cursor stands on the bottom row of the window wherever it started.
  int line_ends_ = 0;
  PendingRows pending_rows_;
  OutputPacing pacing_;
  std::string shown_;  // a text on its way to the host; its buffer is reused
  StatusRow row_;
};

}  // namespace tolka
