// The command tail and load place of a POSIX process.
#pragma once

#include <string>

#include "platform/process_host.h"

namespace tolka {

class PosixProcess final : public ProcessHost {
 public:
  // The tail is the arguments joined with one blank each, the way a DOS
  // command tail reads.
  PosixProcess(int argc, char** argv);
  std::string command_tail() const override { return tail_; }
  std::uint16_t load_segment() const override;

 private:
  std::string tail_;
};

}  // namespace tolka
