// The console's output when standard output is not the console: every
// character as a byte, line ends as CR LF, and moving to column 1 does nothing.
#pragma once

#include <chrono>

#include "driver/screen_writer.h"
#include "platform/console_host.h"

namespace tolka {

class StreamWriter final : public ScreenWriter {
 public:
  // How late output to a file or a pipe may be: someone following it through
  // a pipe still sees the run move, and a fast run needs no write per area.
  static constexpr std::chrono::milliseconds flush_interval{33};

  explicit StreamWriter(ConsoleHost& host) : host_(host), last_flush_(host.now()) {}
  void text(std::string_view bytes, TextSource) override { host_.write(bytes); }
  void line_end() override { host_.write("\r\n"); }
  bool to_column_1() override { return false; }
  void report(std::string_view bytes) override { host_.write(bytes); }
  void flush() override { host_.flush(); }
  void flush_when_due() override {
    const auto now = host_.now();
    if (now - last_flush_ < flush_interval) return;
    host_.flush();
    last_flush_ = now;
  }

 private:
  ConsoleHost& host_;
  std::chrono::steady_clock::time_point last_flush_;
};

}  // namespace tolka
