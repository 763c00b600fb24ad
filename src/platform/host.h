// Everything the program asks of its host, in one bundle that main owns and
// passes to the main sequence.
#pragma once

#include "platform/clock.h"
#include "platform/console_host.h"
#include "platform/console_screen.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/process_host.h"
#include "platform/terminal_window.h"

namespace tolka {

// What standard output shows when it is the console: a terminal that takes
// sequences, or a screen buffer drawn through calls; at most one is set,
// neither when standard output is a file or a pipe.
struct ConsoleWindow {
  TerminalWindow* terminal = nullptr;
  ConsoleScreen* screen = nullptr;
};

struct Host {
  // The run uses its opens, reads and writes; the viewer its lookups too.
  ViewerFileSystem& files;
  ConsoleHost& console;
  ProcessHost& process;
  Keyboard& keyboard;
  const Clock& clock;
  ConsoleWindow window{};
};

}  // namespace tolka
