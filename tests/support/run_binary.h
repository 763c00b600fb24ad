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
// this build made. TOLKA_EMULATOR (e.g. "wine") is put in front when set;
// else the program this build made is started under the build's emulator
// (qemu-user in a cross build), as CTest starts the tests themselves.
std::vector<std::string> program_command();

// A program this build made (such as tolka-show), started the way the
// program under test is: under the build's emulator, if it has one.
std::vector<std::string> built_program_command(const std::string& program);

// The program started in the background, for tests that act on it while it
// runs. A program still running when this is destroyed is killed and reaped,
// so a failing test never leaves one behind.
// Where standard output goes.
enum class OutputTo {
  captured,             // a file the run's output is read back from
  null_device,          // /dev/null: output of any size, thrown away
  full_device,          // /dev/full: every write fails with ENOSPC
  pipe_without_reader,  // a pipe whose read end is already closed
};

// How the program is started, beyond its arguments (defaults: as from a
// shell, with what the test has).
struct ProgramStart {
  int open_files = 0;          // limit of file descriptors, standard ones included; 0: unchanged
  long file_size_limit = 0;    // bytes a file may grow to (ulimit -f); 0: unchanged
  long address_space_kib = 0;  // virtual memory (ulimit -v, in KiB); 0: unchanged
  // Standard descriptors closed before the program starts, as cron or a
  // service supervisor may leave them.
  bool input_closed = false;
  bool output_closed = false;
  bool errors_closed = false;
  OutputTo output = OutputTo::captured;
  bool broken_pipe_ignored = false;  // started with SIGPIPE ignored
  bool as_nobody = false;            // as user and group 65534 when the test is root
  // Another program than the one under test (a path, or a name looked up in
  // PATH), started without the emulator; empty: the program under test.
  std::string program;
  // Whether program is one this build made, started under the build's
  // emulator like the program under test.
  bool program_built_here = false;
};

class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& arguments, const std::string& input = "",
                 const std::filesystem::path& folder = std::filesystem::current_path(),
                 ProgramStart start = {});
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

// Any program run to its end, as RunningProgram starts it.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input = "",
                       const std::filesystem::path& folder = std::filesystem::current_path(),
                       ProgramStart start = {});

}  // namespace tolka::testing
