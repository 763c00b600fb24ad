// A whole program run over an arbitrary definition file, in memory: it must
// end normally, write exactly the areas marked "F" among those counted, as
// well-formed records in order, leave later records of an older file alone
// and give the same bytes and the same screen output every time.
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
namespace in = echomail_area;
namespace out = message_base;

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
  for (std::size_t start = 0; start < adf.size(); start += in::record_size) {
    if (adf[start] == 0) break;
    ++expected.counted;
    const std::size_t flag = start + in::passthru_flag.offset;
    if (flag < adf.size() && adf[flag] == 'F') ++expected.converted;
  }
  return expected;
}

struct Outcome {
  std::optional<std::string> message_bases;  // none: the file was never created
  std::string screen;
};

Outcome run(const std::string& adf, const std::optional<std::string>& old_message_bases,
            int expected_records) {
  fuzzing::CheckingFileSystem files(message_base_path);
  files.files[definition_path] = adf;
  if (old_message_bases) files.files[message_base_path] = *old_message_bases;
  testing::FakeConsole screen;
  FixedProcess process;
  Host host{files, screen, process};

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string adf(reinterpret_cast<const char*>(data), size);
  const Expected expected = expected_from(adf);
  const std::size_t new_size = static_cast<std::size_t>(expected.converted) * out::record_size;

  const Outcome fresh = run(adf, std::nullopt, expected.converted);
  require(fresh.message_bases.has_value() == (expected.counted > 0),
          "MBASES.DAT created without an area, or not created with one");
  if (fresh.message_bases) {
    require(fresh.message_bases->size() == new_size, "MBASES.DAT holds more than the records");
  }

  // Over an older, longer file: the same records at the front, the old ones
  // behind them untouched, and the same screen output.
  const std::string old(new_size + 2 * out::record_size, '\xEE');
  const Outcome again = run(adf, old, expected.converted);
  require(again.message_bases.has_value(), "the older MBASES.DAT disappeared");
  require(again.message_bases->size() == old.size(), "the older MBASES.DAT changed its size");
  require(again.message_bases->compare(0, new_size, fresh.message_bases.value_or("")) == 0,
          "a second run wrote different records");
  require(again.message_bases->compare(new_size, std::string::npos, old, new_size) == 0,
          "records behind the last one written were changed");
  require(again.screen == fresh.screen, "a second run showed different output");
  return 0;
}
