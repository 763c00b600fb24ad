// When output meant for a person is sent: at most once a frame, a thirtieth
// of a second. Often enough that whoever watches sees the run move, seldom
// enough that a long run does not spend its time on writes, whether the
// output goes to a terminal, a file or a pipe.
#pragma once

#include <chrono>

#include "platform/console_host.h"

namespace tolka {

class OutputPacing {
 public:
  static constexpr std::chrono::microseconds frame{1'000'000 / 30};

  explicit OutputPacing(const ConsoleHost& host) : host_(host), last_sent_(host.now()) {}

  // Whether a frame has passed since the output was last sent.
  bool due() const { return host_.now() - last_sent_ >= frame; }
  void sent() { last_sent_ = host_.now(); }

 private:
  const ConsoleHost& host_;
  std::chrono::steady_clock::time_point last_sent_;
};

}  // namespace tolka
