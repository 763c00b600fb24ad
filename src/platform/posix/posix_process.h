// The command tail and load place of a POSIX process.
#pragma once

#include <string>

#include "platform/process_host.h"

namespace tolka {

// The arguments joined with one blank each, the way a DOS command tail reads.
std::string join_arguments(int argc, char** argv);

class PosixProcess final : public ProcessHost {
 public:
  PosixProcess(int argc, char** argv) : tail_(join_arguments(argc, argv)) {}
  std::string command_tail() const override { return tail_; }
  std::uint16_t load_segment() const override;

 private:
  std::string tail_;
};

}  // namespace tolka
