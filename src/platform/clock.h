// A clock that never goes back, for spacing out redraws and key checks.
#pragma once

#include <chrono>

namespace tolka {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point now() const = 0;
};

// The system's steady clock, which every host has.
class SteadyClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point now() const override {
    return std::chrono::steady_clock::now();
  }
};

}  // namespace tolka
