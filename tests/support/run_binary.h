// Runs the real tolka program as a user would: arguments, standard input
// from bytes (or none), standard output captured, in a chosen folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tolka::testing {

struct ProgramRun {
  int exit_status = -1;    // -1 when ended by a signal
  std::string output;      // standard output
  std::string errors;      // standard error
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // still running at the deadline, so killed
  long peak_rss_kib = 0;   // the most memory it held at once (getrusage's ru_maxrss)
};

// The program under test: TOLKA_PROGRAM from the environment, else the one
// this build made. TOLKA_EMULATOR (e.g. "wine") is put in front when set.
std::vector<std::string> program_command();

// The program started in the background, for tests that act on it while it
// runs. A program still running when this is destroyed is killed and reaped,
// so a failing test never leaves one behind.
// Limits the program starts with (0: as the test has them).
struct ProgramLimits {
  int open_files = 0;  // file descriptors, standard input, output and error included
};

// Any program, for the tests that run more than the one under test.
struct ProgramStart {
  std::vector<std::string> command;  // the program and its arguments
  std::string input;
  std::filesystem::path folder = std::filesystem::current_path();
  ProgramLimits limits;
  // Standard output to this file or device (/dev/null, /dev/full) instead
  // of being captured; empty: captured.
  std::filesystem::path output;
};

class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& arguments, const std::string& input = "",
                 const std::filesystem::path& folder = std::filesystem::current_path(),
                 ProgramLimits limits = {});
  explicit RunningProgram(const ProgramStart& start);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  void send(int signal) const;
  // Bytes of standard output so far: a sign of how far the run has got.
  std::uintmax_t output_size() const;
  bool finished();
  // Waits for the end; at the deadline the program is killed and the result
  // says timed_out.
  ProgramRun wait(std::chrono::milliseconds deadline = std::chrono::hours(1));

 private:
  ProgramRun collect(int status);
  bool reap(int options);

  TempDir scratch_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  long peak_rss_kib_ = 0;
};

ProgramRun run_tolka(const std::vector<std::string>& arguments, const std::string& input = "",
                     const std::filesystem::path& folder = std::filesystem::current_path());
ProgramRun run_program(const ProgramStart& start);

}  // namespace tolka::testing
