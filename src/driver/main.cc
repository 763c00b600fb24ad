// tolka: copies the mailer's echomail area definitions into the BBS's message
// base area file.
#include <cstdio>
#include <exception>
#include <string>

#include "driver/error_report.h"
#include "driver/program.h"
#include "errors/error_report_text.h"
#include "platform/native_host.h"

int main(int argc, char** argv) {
  try {
    std::unique_ptr<tolka::NativeHost> native = tolka::make_native_host(
        argc, argv, tolka::KeyboardUse::poll_keys, tolka::GoneReader::refuses_output);
    return tolka::run_program(native->host());
  } catch (...) {
    // Only memory exhaustion before the run can get here (the run reports
    // its own failures); no host means no load place to tell.
    const std::string report =
        tolka::error_report_text({tolka::ErrorCode::out_of_memory, tolka::Step::unexpected}, 0);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return tolka::exit_failure;
  }
}
