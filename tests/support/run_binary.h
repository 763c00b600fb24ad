// Runs the real tolka program as a user would: arguments, standard input
// from bytes (or none), standard output captured, in a chosen folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tolka::testing {

struct ProgramRun {
  int exit_status = -1;  // -1 when ended by a signal
  std::string output;    // standard output
  std::string errors;    // standard error
};

// The program under test: TOLKA_PROGRAM from the environment, else the one
// this build made. TOLKA_EMULATOR (e.g. "wine") is put in front when set.
std::vector<std::string> program_command();

ProgramRun run_tolka(const std::vector<std::string>& arguments, const std::string& input = "",
                     const std::filesystem::path& folder = std::filesystem::current_path());

}  // namespace tolka::testing
