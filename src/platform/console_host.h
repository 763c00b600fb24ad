// The console seam: standard output, standard input as a keyboard, and the two
// console flags, which are fixed once at start.
#pragma once

#include <string>
#include <string_view>

namespace tolka {

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  // Whether standard output / standard input are the console (a terminal),
  // decided once at start and fixed for the run.
  virtual bool output_is_console() const = 0;
  virtual bool input_is_console() const = 0;

  // Bytes for standard output. Hosts buffer them in the process; nothing is
  // guaranteed to reach the output before flush().
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;

  // Never blocks: one key (one byte, or a zero byte and a scan code for an
  // extended key), or the empty text when none is waiting. The end of
  // standard input just means no more keys.
  virtual std::string poll_key() = 0;

  // The "Hit any key" end: drops the keys typed so far, waits for one key
  // (not echoed) and drops what follows it.
  virtual void wait_for_any_key() = 0;
};

}  // namespace tolka
