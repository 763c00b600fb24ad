#include "support/run_binary.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/temp_dir.h"

#ifndef TOLKA_BUILT_PROGRAM
#error "TOLKA_BUILT_PROGRAM must name the program under test"
#endif

namespace tolka::testing {

std::vector<std::string> program_command() {
  std::vector<std::string> command;
  if (const char* emulator = std::getenv("TOLKA_EMULATOR"); emulator && *emulator) {
    command.emplace_back(emulator);
  }
  const char* program = std::getenv("TOLKA_PROGRAM");
  command.emplace_back(program && *program ? program : TOLKA_BUILT_PROGRAM);
  return command;
}

ProgramRun run_tolka(const std::vector<std::string>& arguments, const std::string& input,
                     const std::filesystem::path& folder) {
  TempDir scratch;
  const auto in_path = scratch / "stdin";
  const auto out_path = scratch / "stdout";
  const auto err_path = scratch / "stderr";
  write_file(in_path, input);

  std::vector<std::string> command = program_command();
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  ProgramRun run;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = read_file(out_path);
  run.errors = read_file(err_path);
  return run;
}

}  // namespace tolka::testing
