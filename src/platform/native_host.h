// The host the program runs on, chosen at build time.
#pragma once

#include <memory>

#include "platform/host.h"

namespace tolka {

// What the program wants of the keyboard: the converter polls it for keys,
// which puts a terminal into raw input for the run; a tool that only prints
// leaves the terminal's input as it is and gets no keys.
enum class KeyboardUse { poll_keys, none };

// What a standard output whose reader has gone does to the program. The
// converter's job is the data, so it goes on to the end and then reports
// the refused output; a tool that only prints may end with its reader.
enum class GoneReader { refuses_output, ends_program };

// The host's file system, console and process, set up for this run
// (console flags, output mode) from main's arguments. Made once, first thing;
// each host folder under src/platform defines its parts.
class NativeHost {
 public:
  NativeHost(int argc, char** argv, KeyboardUse keyboard = KeyboardUse::poll_keys,
             GoneReader gone_reader = GoneReader::ends_program);
  ~NativeHost();
  NativeHost(const NativeHost&) = delete;
  NativeHost& operator=(const NativeHost&) = delete;

  Host& host() { return host_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Host host_;
};

}  // namespace tolka
