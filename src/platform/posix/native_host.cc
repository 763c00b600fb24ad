#include "platform/native_host.h"

#include <signal.h>

#include "platform/posix/posix_console.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/standard_descriptors.h"

namespace tolka {
namespace {

// Before the console sets up its signal handlers: they leave an ignored
// signal ignored, and a write to a pipe without a reader then fails with
// EPIPE, which the console reports as refused output. A write past a
// file-size limit (ulimit -f) would otherwise end the program at once,
// without a word and with a record torn; ignored, the write fails with EFBIG,
// reported like a full disk. Gives whether the standard descriptors are held.
bool prepare_process(GoneReader gone_reader) {
  const bool standard_descriptors_held = occupy_closed_standard_descriptors();
  if (gone_reader == GoneReader::refuses_output) ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  return standard_descriptors_held;
}

}  // namespace

struct NativeHost::Parts {
  Parts(int argc, char** argv, KeyboardUse keyboard, bool standard_descriptors_held)
      : files(standard_descriptors_held),
        console(keyboard == KeyboardUse::poll_keys),
        process(argc, argv) {}

  PosixFileSystem files;
  PosixConsole console;
  PosixProcess process;
  SteadyClock clock;
};

NativeHost::NativeHost(int argc, char** argv, KeyboardUse keyboard, GoneReader gone_reader)
    : parts_(std::make_unique<Parts>(argc, argv, keyboard, prepare_process(gone_reader))),
      host_{parts_->files,   parts_->console, parts_->process,
            parts_->console, parts_->clock,   {parts_->console.terminal(), nullptr}} {}

NativeHost::~NativeHost() = default;

}  // namespace tolka
