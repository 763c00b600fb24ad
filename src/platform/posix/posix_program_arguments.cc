#include "platform/program_arguments.h"

namespace tolka {

// A POSIX program gets its words from the shell as bytes, and names are
// bytes too: nothing to convert.
std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace tolka
