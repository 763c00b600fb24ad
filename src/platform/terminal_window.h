// What a terminal that takes sequences tells about its window, and the one
// thing it keeps for the end: the bytes that give it back as it was found.
// Only a host whose console is such a terminal (POSIX) has one, and only
// while standard output is that terminal.
#pragma once

#include <string_view>

namespace tolka {

// The size of the terminal in character cells.
struct TerminalSize {
  int columns = 80;
  int rows = 25;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

class TerminalWindow {
 public:
  virtual ~TerminalWindow() = default;

  // The size as it is now: a window resized during the run shows at the
  // next call.
  virtual TerminalSize window_size() const = 0;
  // Whether the terminal shows UTF-8 (its locale says so); else only ASCII
  // is safe to show.
  virtual bool is_utf8() const = 0;
  // The bytes that give the terminal back as it was found (cursor, colours,
  // scrolling). The host writes them once at whatever end the program
  // takes, a signal included, after the output still pending; a later call
  // replaces them.
  virtual void set_restore_bytes(std::string_view bytes) = 0;
};

}  // namespace tolka
