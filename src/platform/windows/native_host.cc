#include "platform/native_host.h"

#include "platform/windows/windows_console.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_process.h"

namespace tolka {
namespace {

class WindowsHost final : public NativeHost {
 public:
  explicit WindowsHost(KeyboardUse keyboard) : console_(keyboard == KeyboardUse::poll_keys) {}
  Host& host() override { return host_; }

 private:
  WindowsFileSystem files_;
  WindowsConsole console_;
  WindowsProcess process_;
  Host host_{files_, console_, process_};
};

}  // namespace

// The command line comes from the system itself (GetCommandLineW): argv has
// already been split and unquoted by the C runtime.
// A pipe without a reader simply refuses writes here: there is no signal.
std::unique_ptr<NativeHost> make_native_host(int, char**, KeyboardUse keyboard, GoneReader) {
  return std::make_unique<WindowsHost>(keyboard);
}

}  // namespace tolka
