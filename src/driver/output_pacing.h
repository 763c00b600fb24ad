// When output meant for a person is sent: at most once a frame, a thirtieth
// of a second. Often enough that whoever watches sees the run move, seldom
// enough that a long run does not spend its time on writes, whether the
// output goes to a terminal, a file or a pipe.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace tolka {

class OutputPacing {
 public:
  static constexpr std::chrono::microseconds frame{1'000'000 / 30};

  explicit OutputPacing(const Clock& clock) : clock_(clock), last_sent_(clock.now()) {}

  // Whether a frame has passed since the output was last sent.
  bool due() const { return clock_.now() - last_sent_ >= frame; }
  void sent() { last_sent_ = clock_.now(); }

 private:
  const Clock& clock_;
  std::chrono::steady_clock::time_point last_sent_;
};

}  // namespace tolka
