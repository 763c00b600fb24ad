// The process seam: the command tail and the place the program was loaded.
#pragma once

#include <cstdint>
#include <string>

namespace tolka {

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;

  // The text after the program name on the command line, as one string.
  virtual std::string command_tail() const = 0;

  // A 16-bit number for where the program's code was loaded; it changes from
  // run to run and forms the first half of a failure location.
  virtual std::uint16_t load_segment() const = 0;
};

}  // namespace tolka
