// Where the console model's output goes. The console keeps the logical cursor
// and the fit rule; a writer turns the result into output of one kind: a
// plain byte stream (StreamWriter), a terminal's sequences (TerminalWriter),
// or calls on a console's screen buffer (ScreenBufferWriter).
#pragma once

#include <string_view>

namespace tolka {

// Texts that come from the data files may hold any byte; a writer for a
// terminal must not pass their control bytes through.
enum class TextSource { program, data_file };

class ScreenWriter {
 public:
  virtual ~ScreenWriter() = default;
  virtual void text(std::string_view bytes, TextSource source) = 0;
  virtual void line_end() = 0;
  // Returns whether the cursor really went back to column 1; a stream cannot.
  virtual bool to_column_1() = 0;
  // The status line. clear_row blanks the cursor's row and puts the cursor
  // in column 1 when the writer can do that in place; false leaves it to the
  // console, which writes blanks. end_progress marks what was written since
  // clear_row as a progress line: the next progress line replaces it, so a
  // writer may leave it undrawn when the next one follows soon enough, as
  // long as the last one is drawn before anything else is shown.
  virtual bool clear_row() { return false; }
  virtual void end_progress() {}
  // Raw bytes of the error report, outside the console model.
  virtual void report(std::string_view bytes) = 0;
  // Everything written so far reaches the output now: before the program
  // ends, reports or waits.
  virtual void flush() = 0;
  // Before each key poll: what is pending goes out when this writer's pacing
  // says it is time, so a person watching sees the run move.
  virtual void flush_when_due() = 0;
};

}  // namespace tolka
