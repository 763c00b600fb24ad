/*
 * Starts a program in a forked child and gathers what it leaves behind. The constructor settles
 * the command line, puts the input in a scratch file and forks; the child redirects its
 * descriptors, applies the asked limits and becomes the program. The parent then polls through
 * finished and reap, and wait turns the stored status and the scratch files into a ProgramRun.
 * reaped_ guards the process id: once it is set, the id is neither signalled nor waited for again.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#ifndef TOLKA_BUILT_PROGRAM
#error "TOLKA_BUILT_PROGRAM must name the program under test"
#endif

namespace tolka::testing {

namespace {

// The words that start a program of the target on this machine, as CTest has
// them (CMAKE_CROSSCOMPILING_EMULATOR); none in a native build.
std::vector<std::string> build_emulator() {
#ifdef TOLKA_BUILT_EMULATOR
  return {TOLKA_BUILT_EMULATOR};
#else
  return {};
#endif
}

// A variable set to the empty string counts as not set.
bool set_in_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

}  // namespace

std::vector<std::string> built_program_command(const std::string& program) {
  std::vector<std::string> command = build_emulator();
  command.push_back(program);
  return command;
}

std::vector<std::string> program_command() {
  if (!set_in_environment("TOLKA_EMULATOR") && !set_in_environment("TOLKA_PROGRAM")) {
    return built_program_command(TOLKA_BUILT_PROGRAM);
  }
  // Once either variable is set, the build's own emulator is left out: TOLKA_PROGRAM alone runs
  // bare, and TOLKA_EMULATOR alone runs the built program under that emulator.
  std::vector<std::string> command;
  if (set_in_environment("TOLKA_EMULATOR")) command.emplace_back(std::getenv("TOLKA_EMULATOR"));
  const char* program = std::getenv("TOLKA_PROGRAM");
  command.emplace_back(program && *program ? program : TOLKA_BUILT_PROGRAM);
  return command;
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments, const std::string& input,
                               const std::filesystem::path& folder, ProgramStart start) {
  const auto in_path = scratch_ / "stdin";
  const auto out_path = scratch_ / "stdout";
  const auto err_path = scratch_ / "stderr";
  write_file(in_path, input);

  std::vector<std::string> command = start.program.empty() ? program_command()
                                     : start.program_built_here
                                         ? built_program_command(start.program)
                                         : std::vector<std::string>{start.program};
  // A bare name meant for PATH normally fails the exists test and is started as it is, without a
  // copy.
  if (start.as_nobody && geteuid() == 0 && !set_in_environment("TOLKA_EMULATOR") &&
      std::filesystem::exists(command.back())) {
    // The build may sit in a folder only root may enter (a clone under
    // /root): the unprivileged run starts a copy from a folder it can reach.
    // The program is the last word; the build's emulator stands in front of
    // it in a cross build.
    const auto copy = scratch_ / "program";
    std::filesystem::copy_file(command.back(), copy);
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_read |
                                                      std::filesystem::perms::others_exec);
    command.back() = copy.string();
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of command, so command must not change from here on.
  // Building the array before the fork also spares the child any allocation, which could hang if
  // another thread held the allocator's lock at the fork.
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Opened before the switch to the unprivileged user, which could not open these files by
    // itself but may use the inherited descriptors. A failed step in the child ends in _exit(127),
    // which skips the exit handlers and stream buffers copied from the test.
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    // The program gets standard input, output and error only, as from a shell.
    ::close_range(3, ~0u, 0);
    // These replace the scratch file on descriptor 1. That file stays empty, so the run's output
    // reads back as an empty string.
    if (start.output == OutputTo::full_device || start.output == OutputTo::null_device) {
      const int device =
          ::open(start.output == OutputTo::full_device ? "/dev/full" : "/dev/null", O_WRONLY);
      if (device < 0 || dup2(device, 1) < 0) _exit(127);
      ::close(device);
    } else if (start.output == OutputTo::pipe_without_reader) {
      int ends[2];
      if (pipe(ends) != 0 || dup2(ends[1], 1) < 0) _exit(127);
      ::close(ends[0]);
      ::close(ends[1]);
    }
    // Closed only after the redirections: an open or pipe takes the lowest free number, so it
    // would land on a standard descriptor closed earlier.
    if (start.input_closed) ::close(0);
    if (start.output_closed) ::close(1);
    if (start.errors_closed) ::close(2);
    ::signal(SIGPIPE, start.broken_pipe_ignored ? SIG_IGN : SIG_DFL);
    // Groups go first and the user last, because after setuid the process no longer has the right
    // to change its groups.
    if (start.as_nobody && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(127);
    }
    // Soft and hard limits are set alike, so an unprivileged program cannot raise them again. They
    // come after the child's own opens, which a low limit could make fail.
    if (start.open_files > 0) {
      const rlimit files{static_cast<rlim_t>(start.open_files),
                         static_cast<rlim_t>(start.open_files)};
      if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(127);
    }
    // This limit also covers the scratch files that take standard output and error.
    if (start.file_size_limit > 0) {
      const rlimit size{static_cast<rlim_t>(start.file_size_limit),
                        static_cast<rlim_t>(start.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(127);
    }
    // Given in KiB, set in bytes: 65536 becomes 67108864, which is 64 MiB.
    if (start.address_space_kib > 0) {
      const rlimit memory{static_cast<rlim_t>(start.address_space_kib) * 1024,
                          static_cast<rlim_t>(start.address_space_kib) * 1024};
      if (setrlimit(RLIMIT_AS, &memory) != 0) _exit(127);
    }
    // execvp returns only when it fails. A relative path with a slash is resolved in folder, since
    // chdir has already happened.
    execvp(argv[0], argv.data());
    _exit(127);
  }
}

// Waiting after the kill leaves no zombie, and the program is gone before scratch_, destroyed
// after this body, removes its folder.
RunningProgram::~RunningProgram() {
  if (reaped_) return;
  ::kill(pid_, SIGKILL);
  reap(0);
}

// Reaps the program if it has ended (without WNOHANG: once it ends),
// keeping its status and its peak memory.
bool RunningProgram::reap(int options) {
  rusage usage{};
  pid_t got;
  do {
    got = wait4(pid_, &status_, options, &usage);
  } while (got < 0 && errno == EINTR);
  // With WNOHANG a program still running gives 0, not its id, and nothing is stored.
  if (got != pid_) return false;
  reaped_ = true;
  peak_rss_kib_ = usage.ru_maxrss;
  return true;
}

void RunningProgram::send(int signal) const {
  // After reaping, the system may give the same id to another process, which must not get the
  // signal.
  if (!reaped_) ::kill(pid_, signal);
}

std::uintmax_t RunningProgram::output_size() const {
  // The child makes the file itself, so just after the start it may not exist yet; that counts as
  // 0 bytes.
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(scratch_ / "stdout", ignored);
  return ignored ? 0 : size;
}

bool RunningProgram::finished() { return reaped_ || reap(WNOHANG); }

ProgramRun RunningProgram::wait(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool timed_out = false;
  // The end is tested before the clock, so a program found finished is not reported as timed out,
  // even with a deadline of zero. A second wait returns at once with the stored status.
  while (!finished()) {
    if (std::chrono::steady_clock::now() >= end) {
      send(SIGKILL);
      reap(0);
      timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ProgramRun run = collect(status_);
  run.timed_out = timed_out;
  return run;
}

ProgramRun RunningProgram::collect(int status) {
  ProgramRun run;
  // Only one of the two fields is filled from the status: exit code 3 gives exit_status 3 and
  // signal 0, a SIGKILL gives -1 and 9.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.peak_rss_kib = peak_rss_kib_;
  run.output = read_file(scratch_ / "stdout");
  run.errors = read_file(scratch_ / "stderr");
  return run;
}

ProgramRun run_tolka(const std::vector<std::string>& arguments, const std::string& input,
                     const std::filesystem::path& folder) {
  return RunningProgram(arguments, input, folder).wait();
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, const std::filesystem::path& folder,
                       ProgramStart start) {
  // start is a copy, so the caller's stays unchanged; an empty program runs the one under test.
  start.program = program;
  return RunningProgram(arguments, input, folder, start).wait();
}

}  // namespace tolka::testing
