// tolka-show: prints a DBRIDGE.ADF or MBASES.DAT file as a table, to check
// what tolka will read or has written.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/native_host.h"
#include "platform/user_locale.h"
#include "show/show_program.h"

int main(int argc, char** argv) {
  try {
    std::unique_ptr<tolka::NativeHost> native =
        tolka::make_native_host(argc, argv, tolka::KeyboardUse::none);
    tolka::Host& host = native->host();
    const tolka::show::ShowContext context{host.files, tolka::user_locale_is_utf8(),
                                           host.process.load_segment()};
    const tolka::show::ShowRun run =
        tolka::show::run_show(std::vector<std::string>(argv + 1, argv + argc), context);
    host.console.write(run.output);
    host.console.flush();
    std::fwrite(run.errors.data(), 1, run.errors.size(), stderr);
    return run.exit_status;
  } catch (...) {
    std::fputs("\r\nOut of memory\r\n", stderr);
    return 255;
  }
}
