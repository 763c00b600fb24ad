// What the two in-place console writers share: the status row rewritten in
// place (see StatusRow), the frame pacing, and the order in which a waiting
// progress line, rows that stay and other output reach the screen. Each host
// part says only how it draws: TerminalWriter with sequences,
// ScreenBufferWriter through a console's screen buffer.
#pragma once

#include <string>
#include <string_view>

#include "driver/output_pacing.h"
#include "driver/screen_writer.h"
#include "driver/status_row.h"
#include "platform/clock.h"

namespace tolka {

class InPlaceWriter : public ScreenWriter {
 public:
  void text(std::string_view bytes, TextSource source) final;
  void line_end() final;
  bool to_column_1() final;
  bool clear_row() final;
  void end_progress() final;
  void report(std::string_view bytes) final;
  void flush() final;
  void flush_when_due() final;

 protected:
  explicit InPlaceWriter(const Clock& clock) : pacing_(clock) {}

  // Adds text to the open status row, in the form draw_row and
  // draw_progress take.
  virtual void collect(std::string& row, std::string_view bytes, TextSource source) = 0;
  // Text at the cursor, outside the status row.
  virtual void draw_text(std::string_view bytes, TextSource source) = 0;
  // after_progress: a progress line was drawn just before.
  virtual void draw_line_end(bool after_progress) = 0;
  virtual void draw_column_1() = 0;
  // A row that stays, from column 1, written whole; with_line_end: the line
  // end that follows it.
  virtual void draw_row(std::string_view row, bool with_line_end) = 0;
  // The latest progress line, from column 1, cut to the width.
  virtual void draw_progress(std::string_view line) = 0;
  // Bytes of the error report, their CR and LF acting.
  virtual void draw_report(std::string_view bytes) = 0;
  // What was drawn goes out.
  virtual void send() = 0;

 private:
  bool draw_waiting_progress();

  OutputPacing pacing_;
  StatusRow row_;
};

}  // namespace tolka
