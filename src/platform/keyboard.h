// The keyboard seam: standard input as the console's keyboard, or as a
// stream of bytes that stand for keys when it is not the console.
#pragma once

#include <string>

namespace tolka {

// The Escape key, as poll_key gives it and as a terminal's sequences start.
inline constexpr char escape_key = 27;

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Whether standard input is the console, decided once at start.
  virtual bool input_is_console() const = 0;

  // Never blocks: one key (one byte, or a zero byte and a scan code for an
  // extended key), or the empty text when none is waiting. The end of
  // standard input just means no more keys.
  virtual std::string poll_key() = 0;

  // The "Hit any key" end: after a short pause, drops the keys typed so
  // far, waits for one key (not echoed) and drops the rest of its bytes.
  virtual void wait_for_any_key() = 0;
};

}  // namespace tolka
