// A process host with a fixed command tail and load place.
#pragma once

#include <string>

#include "platform/process_host.h"

namespace tolka::testing {

class FakeProcess final : public ProcessHost {
 public:
  explicit FakeProcess(std::string tail, std::uint16_t segment = 0x1A2B)
      : tail_(std::move(tail)), segment_(segment) {}
  std::string command_tail() const override { return tail_; }
  std::uint16_t load_segment() const override { return segment_; }

 private:
  std::string tail_;
  std::uint16_t segment_;
};

}  // namespace tolka::testing
