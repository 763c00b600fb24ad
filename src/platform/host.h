// Everything the program asks of its host, in one bundle that main owns and
// passes to the main sequence.
#pragma once

#include "platform/console_host.h"
#include "platform/file_system.h"
#include "platform/process_host.h"

namespace tolka {

struct Host {
  // The run uses its opens, reads and writes; the viewer its lookups too.
  ViewerFileSystem& files;
  ConsoleHost& console;
  ProcessHost& process;
};

}  // namespace tolka
