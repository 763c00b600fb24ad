// The host the program runs on, chosen at build time: each host directory
// under src/platform implements this one entry point.
#pragma once

#include <memory>

#include "platform/host.h"

namespace tolka {

class NativeHost {
 public:
  virtual ~NativeHost() = default;
  virtual Host& host() = 0;
};

// Sets the host up for this run (console flags, output mode) from main's
// arguments. Called once, first thing.
std::unique_ptr<NativeHost> make_native_host(int argc, char** argv);

}  // namespace tolka
