#include "platform/native_host.h"

#include "platform/windows/windows_console.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_process.h"

namespace tolka {

struct NativeHost::Parts {
  explicit Parts(KeyboardUse keyboard) : console(keyboard == KeyboardUse::poll_keys) {}

  WindowsFileSystem files;
  WindowsConsole console;
  WindowsProcess process;
  SteadyClock clock;
};

// The command line comes from the system itself (GetCommandLineW): argv has
// already been split and unquoted by the C runtime.
// A pipe without a reader simply refuses writes here: there is no signal.
NativeHost::NativeHost(int, char**, KeyboardUse keyboard, GoneReader)
    : parts_(std::make_unique<Parts>(keyboard)), host_{parts_->files,
                                                       parts_->console,
                                                       parts_->process,
                                                       parts_->console,
                                                       parts_->clock,
                                                       {nullptr, parts_->console.screen()}} {}

NativeHost::~NativeHost() = default;

}  // namespace tolka
