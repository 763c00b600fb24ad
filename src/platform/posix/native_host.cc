#include "platform/native_host.h"

#include <signal.h>

#include "platform/posix/posix_console.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/standard_descriptors.h"

namespace tolka {
namespace {

class PosixHost final : public NativeHost {
 public:
  PosixHost(int argc, char** argv, KeyboardUse keyboard, bool standard_descriptors_held)
      : files_(standard_descriptors_held),
        console_(keyboard == KeyboardUse::poll_keys),
        process_(argc, argv) {}
  Host& host() override { return host_; }

 private:
  PosixFileSystem files_;
  PosixConsole console_;
  PosixProcess process_;
  Host host_{files_, console_, process_};
};

}  // namespace

std::unique_ptr<NativeHost> make_native_host(int argc, char** argv, KeyboardUse keyboard,
                                             GoneReader gone_reader) {
  const bool standard_descriptors_held = occupy_closed_standard_descriptors();
  // Before the console sets up its signal handlers: they leave an ignored
  // signal ignored, and a write to a pipe without a reader then fails with
  // EPIPE, which the console reports as refused output.
  if (gone_reader == GoneReader::refuses_output) ::signal(SIGPIPE, SIG_IGN);
  // A write past a file-size limit (ulimit -f) would otherwise end the
  // program at once, without a word and with a record torn; ignored, the
  // write fails with EFBIG, reported like a full disk.
  ::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<PosixHost>(argc, argv, keyboard, standard_descriptors_held);
}

}  // namespace tolka
