#include "platform/native_host.h"

#include "platform/posix/posix_console.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process.h"

namespace tolka {
namespace {

class PosixHost final : public NativeHost {
 public:
  PosixHost(int argc, char** argv, KeyboardUse keyboard)
      : console_(keyboard == KeyboardUse::poll_keys), process_(argc, argv) {}
  Host& host() override { return host_; }

 private:
  PosixFileSystem files_;
  PosixConsole console_;
  PosixProcess process_;
  Host host_{files_, console_, process_};
};

}  // namespace

std::unique_ptr<NativeHost> make_native_host(int argc, char** argv, KeyboardUse keyboard) {
  return std::make_unique<PosixHost>(argc, argv, keyboard);
}

}  // namespace tolka
