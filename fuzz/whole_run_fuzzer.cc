// A whole program run over an arbitrary definition file, in memory: it must
// end normally, write exactly the areas marked "F" among those counted, as
// well-formed records in order, leave later records of an older file alone,
// give the same bytes and the same screen output every time, and show
// nothing a terminal would take as a control.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "checking_file_system.h"
#include "driver/program.h"
#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "message_base_checks.h"
#include "platform/process_host.h"
#include "support/fake_console.h"

namespace {

using namespace tolka;
using fuzzing::require;

constexpr const char* definition_path = "ADF\\DBRIDGE.ADF";
constexpr const char* message_base_path = "RG\\MBASES.DAT";

class FixedProcess final : public ProcessHost {
 public:
  std::string command_tail() const override { return " adf rg"; }
  std::uint16_t load_segment() const override { return 0x1234; }
};

struct Expected {
  int counted = 0;
  int converted = 0;
};

// Counted the way the file is defined: records up to the first whose first
// byte is 0, a partial last record filled up with zero bytes.
Expected expected_from(const std::string& adf) {
  Expected expected;
  for (std::size_t start = 0; start < adf.size(); start += echomail_area::record_size) {
    if (adf[start] == 0) break;
    ++expected.counted;
    const std::size_t flag = start + echomail_area::passthru_flag.offset;
    if (flag < adf.size() && adf[flag] == 'F') ++expected.converted;
  }
  return expected;
}

struct Outcome {
  std::optional<std::string> message_bases;  // none: the file was never created
  std::string screen;
};

Outcome run(const std::string& adf, const std::optional<std::string>& old_message_bases,
            int expected_records, bool on_terminal = false) {
  fuzzing::CheckingFileSystem files(message_base_path);
  files.files[definition_path] = adf;
  if (old_message_bases) files.files[message_base_path] = *old_message_bases;
  testing::FakeConsole screen;
  screen.output_console = on_terminal;
  screen.size = {80, 25};
  screen.time_per_poll = std::chrono::milliseconds(20);  // some status lines get drawn
  FixedProcess process;
  Host host{files, screen, process, screen, screen, screen.window()};

  require(run_program(host) == 0, "the run did not end normally");
  require(files.records_written == expected_records, "not every area marked F was written");
  require(files.open_handles() == 0, "a file was left open");
  require(files.files.at(definition_path) == adf, "the definition file was changed");

  Outcome outcome;
  outcome.screen = screen.output + screen.pending;
  if (auto file = files.files.find(message_base_path); file != files.files.end()) {
    outcome.message_bases = file->second;
  }
  return outcome;
}

// What reaches a terminal: the writer's own control sequences and texts, in
// which no byte from the data files acts as a control. Every control byte
// must therefore belong to one of the writer's sequences: ESC [ parameters
// and one of A K m r h l, or ESC 7, ESC 8, ESC D; besides those only CR, LF
// and CAN.
void check_terminal_output(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte == '\r' || byte == '\n' || byte == 0x18) continue;
    if (byte == 0x1B) {
      require(i + 1 < output.size(), "an escape byte at the end of the output");
      const char next = output[++i];
      if (next == '7' || next == '8' || next == 'D') continue;
      require(next == '[', "an escape sequence the terminal writer never sends");
      while (i + 1 < output.size() &&
             std::string_view("0123456789;?").find(output[i + 1]) != std::string_view::npos) {
        ++i;
      }
      require(i + 1 < output.size() &&
                  std::string_view("AKmrhl").find(output[i + 1]) != std::string_view::npos,
              "a control sequence the terminal writer never sends");
      ++i;
      continue;
    }
    require(byte >= 0x20 && byte != 0x7F, "a control byte reached the terminal");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string adf(reinterpret_cast<const char*>(data), size);
  const Expected expected = expected_from(adf);
  const std::size_t new_size =
      static_cast<std::size_t>(expected.converted) * message_base::record_size;

  const Outcome fresh = run(adf, std::nullopt, expected.converted);
  require(fresh.message_bases.has_value() == (expected.counted > 0),
          "MBASES.DAT created without an area, or not created with one");
  if (fresh.message_bases) {
    require(fresh.message_bases->size() == new_size, "MBASES.DAT holds more than the records");
  }

  // Over an older, longer file: the same records at the front, the old ones
  // behind them untouched, and the same screen output.
  const std::string old(new_size + 2 * message_base::record_size, '\xEE');
  const Outcome again = run(adf, old, expected.converted);
  require(again.message_bases.has_value(), "the older MBASES.DAT disappeared");
  require(again.message_bases->size() == old.size(), "the older MBASES.DAT changed its size");
  require(again.message_bases->compare(0, new_size, fresh.message_bases.value_or("")) == 0,
          "a second run wrote different records");
  require(again.message_bases->compare(new_size, std::string::npos, old, new_size) == 0,
          "records behind the last one written were changed");
  require(again.screen == fresh.screen, "a second run showed different output");

  // On a terminal: the same records, and nothing from the data files that
  // the terminal would take as a control.
  const Outcome on_terminal = run(adf, std::nullopt, expected.converted, true);
  require(on_terminal.message_bases == fresh.message_bases,
          "the records depend on whether the output is a terminal");
  check_terminal_output(on_terminal.screen);
  return 0;
}
