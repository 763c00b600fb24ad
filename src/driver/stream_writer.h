// The console's output when standard output is not the console: every
// character as a byte, line ends as CR LF, and moving to column 1 does nothing.
#pragma once

#include "driver/output_pacing.h"
#include "driver/screen_writer.h"
#include "platform/console_host.h"

namespace tolka {

class StreamWriter final : public ScreenWriter {
 public:
  explicit StreamWriter(ConsoleHost& host) : host_(host), pacing_(host) {}
  void text(std::string_view bytes, TextSource) override { host_.write(bytes); }
  void line_end() override { host_.write("\r\n"); }
  bool to_column_1() override { return false; }
  void report(std::string_view bytes) override { host_.write(bytes); }
  void flush() override {
    host_.flush();
    pacing_.sent();
  }
  // Someone following the output through a pipe still sees the run move,
  // and a fast run needs no write per area.
  void flush_when_due() override {
    if (pacing_.due()) flush();
  }

 private:
  ConsoleHost& host_;
  OutputPacing pacing_;
};

}  // namespace tolka
