// A console host that records what is written and serves keys from a script:
// the output, the keyboard, the clock and a terminal's window in one.
#pragma once

#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/console_host.h"
#include "platform/console_screen.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/terminal_window.h"

namespace tolka::testing {

class FakeConsole final : public ConsoleHost, public Keyboard, public Clock, public TerminalWindow {
 public:
  bool output_is_console() const override { return output_console; }
  bool input_is_console() const override { return input_console; }
  void write(std::string_view bytes) override {
    if (refusal == ErrorCode::none) pending.append(bytes);
  }
  void flush() override {
    if (refusal == ErrorCode::none && refuse_after >= 0 &&
        output.size() + pending.size() > static_cast<std::size_t>(refuse_after)) {
      output += pending.substr(0, static_cast<std::size_t>(refuse_after) - output.size());
      refusal = refusal_error;
    }
    if (refusal == ErrorCode::none) output += pending;
    pending.clear();
    ++flushes;
  }
  ErrorCode output_refusal() const override { return refusal; }
  void write_to_error_output(std::string_view bytes) override { errors.append(bytes); }
  std::string poll_key() override {
    ++polls;
    clock += time_per_poll;
    if (keys.empty()) return {};
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  void wait_for_any_key() override { ++waits; }
  TerminalSize window_size() const override { return size; }
  bool is_utf8() const override { return utf8; }
  std::chrono::steady_clock::time_point now() const override { return clock; }
  void set_restore_bytes(std::string_view bytes) override { restore_bytes = bytes; }

  // What standard output shows as it is set now: the screen buffer when one
  // is set, else this as a terminal, when the output is the console.
  ConsoleWindow window() {
    if (!output_console) return {};
    if (screen != nullptr) return {nullptr, screen};
    return {this, nullptr};
  }

  bool output_console = false;
  bool input_console = false;
  TerminalSize size;
  bool utf8 = true;
  std::chrono::steady_clock::time_point clock;  // moved on by the test
  std::chrono::milliseconds time_per_poll{0};   // how far each poll moves the clock
  std::string restore_bytes;
  ConsoleScreen* screen = nullptr;  // a console drawn through calls, when set
  // Standard output refuses once it would hold more than refuse_after bytes
  // (-1: never), with refusal_error; what fits is kept.
  long refuse_after = -1;
  ErrorCode refusal_error = ErrorCode::disk_full;
  ErrorCode refusal = ErrorCode::none;
  std::deque<std::string> keys;
  std::string pending;  // written but not yet flushed
  std::string output;   // what reached standard output
  std::string errors;   // what reached standard error
  int polls = 0;
  int flushes = 0;
  int waits = 0;
};

}  // namespace tolka::testing
