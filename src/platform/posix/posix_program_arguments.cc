#include "platform/program_arguments.h"

namespace tolka {

// A POSIX program gets its words from the shell as bytes, and names are
// bytes too: nothing to convert.
std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// The shell has taken the quotes out before the program starts, and the
// converter's command tail is these words joined.
std::vector<std::string> program_arguments_as_typed(int argc, char** argv) {
  return program_arguments(argc, argv);
}

}  // namespace tolka
