// What draws the screen model's frames on one kind of console: a terminal
// through sequences (TerminalRenderer) or a console's screen buffer through
// calls (ConsoleRenderer).
#pragma once

#include <cstddef>

#include "driver/draw_list.h"

namespace tolka {

class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  // Of the rows that stay drawn within one frame, how many must be sent
  // first as they come and how many last; those between may be let go (see
  // PendingRows). 0: every row is sent, as on a console whose buffer keeps
  // them all. As the window was at the last frame.
  virtual std::size_t rows_kept() const = 0;
  // Draws the list into the frame, opening the frame first (the window's
  // size read as it is now) unless one is open; a frame may take several.
  // One that keeps every row draws at once, as its lists are reused after
  // the call; any other may keep the list and draw it when the frame is
  // sent, as its lists stay as they are until then.
  virtual void draw(const DrawList& list) = 0;
  // The open frame goes out.
  virtual void send() = 0;
};

}  // namespace tolka
