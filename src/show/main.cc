// tolka-show: prints a DBRIDGE.ADF or MBASES.DAT file as a table or as JSON
// Lines, to check what tolka will read or has written, or shows what a run
// of tolka would change before it runs.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/native_host.h"
#include "platform/program_arguments.h"
#include "platform/user_locale.h"
#include "show/output/show_failure.h"
#include "show/show_program.h"

namespace {

// Written without allocating: memory has run out.
[[noreturn]] void end_out_of_memory() {
  std::fputs("tolka-show: Out of memory\n", stderr);
  std::_Exit(tolka::show::exit_trouble);
}

}  // namespace

int main(int argc, char** argv) {
  // With memory so short that the runtime could not set its reserve aside,
  // even throwing std::bad_alloc fails and ends in std::terminate: the same
  // failure, reported the same way. No other exception leaves the run.
  std::set_terminate(end_out_of_memory);
  try {
    tolka::NativeHost native(argc, argv, tolka::KeyboardUse::none);
    tolka::Host& host = native.host();
    const tolka::show::ShowContext context{host.files, host.console, tolka::user_locale_is_utf8()};
    const tolka::show::ShowEnd end =
        tolka::show::run_show(tolka::program_arguments(argc, argv), context,
                              tolka::program_arguments_as_typed(argc, argv));
    host.console.write_to_error_output(end.errors);
    return end.exit_status;
  } catch (...) {
    // Only memory exhaustion before the run can get here: the run reports its
    // own failures.
    end_out_of_memory();
  }
}
