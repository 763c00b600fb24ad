// A clock that never goes back, for spacing out redraws. The console host
// is one; a writer that needs only the time is handed just this.
#pragma once

#include <chrono>

namespace tolka {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point now() const = 0;
};

}  // namespace tolka
