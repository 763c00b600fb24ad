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

// What the program wants of the keyboard: the converter polls it for keys,
// which puts a terminal into raw input for the run; a tool that only prints
// leaves the terminal's input as it is and gets no keys.
enum class KeyboardUse { poll_keys, none };

// What a standard output whose reader has gone does to the program. The
// converter's job is the data, so it goes on to the end and then reports
// the refused output; a tool that only prints may end with its reader.
enum class GoneReader { refuses_output, ends_program };

// Sets the host up for this run (console flags, output mode) from main's
// arguments. Called once, first thing.
std::unique_ptr<NativeHost> make_native_host(int argc, char** argv,
                                             KeyboardUse keyboard = KeyboardUse::poll_keys,
                                             GoneReader gone_reader = GoneReader::ends_program);

}  // namespace tolka
