// tolka: copies the mailer's echomail area definitions into the BBS's message
// base area file.
#include <cstdio>
#include <exception>

#include "driver/program.h"
#include "platform/native_host.h"

int main(int argc, char** argv) {
  try {
    std::unique_ptr<tolka::NativeHost> native = tolka::make_native_host(argc, argv);
    return tolka::run_program(native->host());
  } catch (...) {
    // Only memory exhaustion can get here; the run's own failures are all
    // reported inside run_program.
    std::fputs("\r\nOut of memory\r\n", stdout);
    return 255;
  }
}
