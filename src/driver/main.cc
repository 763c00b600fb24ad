// tolka: copies the mailer's echomail area definitions into the BBS's message
// base area file.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "driver/error_report.h"
#include "driver/failure.h"
#include "driver/program.h"
#include "platform/native_host.h"

namespace {

// The report of memory exhaustion before the run, where no host tells the
// load place; made and written without allocating.
[[noreturn]] void end_out_of_memory() {
  const tolka::ErrorReportBytes report({tolka::ErrorCode::out_of_memory, tolka::Step::unexpected},
                                       0);
  std::fwrite(report.text().data(), 1, report.text().size(), stdout);
  std::fflush(stdout);
  std::_Exit(tolka::exit_failure);
}

}  // namespace

int main(int argc, char** argv) {
  // With memory so short that the runtime could not set its reserve aside,
  // even throwing std::bad_alloc fails and ends in std::terminate: the same
  // failure, reported the same way. No other exception leaves the run.
  std::set_terminate(end_out_of_memory);
  try {
    tolka::NativeHost native(argc, argv, tolka::KeyboardUse::poll_keys,
                             tolka::GoneReader::refuses_output);
    return tolka::run_program(native.host());
  } catch (...) {
    // Only memory exhaustion before the run can get here (the run reports
    // its own failures).
    end_out_of_memory();
  }
}
