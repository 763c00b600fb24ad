// The command tail and load place of a Windows process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/process_host.h"

namespace tolka {

class WindowsProcess final : public ProcessHost {
 public:
  WindowsProcess();
  std::string command_tail() const override { return tail_; }
  std::uint16_t load_segment() const override;

 private:
  std::string tail_;
  std::uintptr_t stack_page_ = 0;  // where this run's stack was placed
};

}  // namespace tolka
