// A console host that records what is written and serves keys from a script.
#pragma once

#include <deque>
#include <string>

#include "platform/console_host.h"

namespace tolka::testing {

class FakeConsole final : public ConsoleHost {
 public:
  bool output_is_console() const override { return output_console; }
  bool input_is_console() const override { return input_console; }
  void write(std::string_view bytes) override { pending.append(bytes); }
  void flush() override {
    output += pending;
    pending.clear();
    ++flushes;
  }
  std::string poll_key() override {
    ++polls;
    if (keys.empty()) return {};
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  void wait_for_any_key() override { ++waits; }

  bool output_console = false;
  bool input_console = false;
  std::deque<std::string> keys;
  std::string pending;  // written but not yet flushed
  std::string output;   // what reached standard output
  int polls = 0;
  int flushes = 0;
  int waits = 0;
};

}  // namespace tolka::testing
