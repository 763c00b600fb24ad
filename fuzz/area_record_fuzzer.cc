// One area record of arbitrary bytes through the conversion step of the run:
// at most one record written, well formed, and the same bytes every time.
// Input: the 1779-byte area record (missing bytes are 0), then optionally
// four bytes of area number, little-endian.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "checking_file_system.h"
#include "convert/area_conversion.h"
#include "driver/console.h"
#include "driver/conversion_run.h"
#include "driver/stream_writer.h"
#include "message_base_checks.h"
#include "support/fake_console.h"

namespace {

using namespace tolka;
using fuzzing::require;

constexpr const char* message_base_path = "RG\\MBASES.DAT";

struct Input {
  EchomailAreaRecord area;
  std::int32_t number = 1;
};

Input parse(const std::uint8_t* data, std::size_t size) {
  Input input;
  std::copy_n(data, std::min(size, echomail_area::record_size), input.area.bytes.begin());
  if (size >= echomail_area::record_size + 4) {
    std::uint32_t raw = 0;
    for (int i = 3; i >= 0; --i) raw = raw << 8 | data[echomail_area::record_size + i];
    input.number = std::max<std::int32_t>(1, static_cast<std::int32_t>(raw & 0x7FFFFFFF));
  }
  return input;
}

// The conversion owns every byte but the two unused runs and preset_word_2,
// which only a converted area sets: filling a buffer full of 0xFF must give
// the same owned bytes as filling a zeroed one, and leave the rest alone.
void check_owned_bytes(const Input& input, const MessageBaseRecord& converted) {
  EchomailAreaRecord area = input.area;
  MessageBaseRecord dirty;
  dirty.bytes.fill(0xFF);
  fill_message_base(area, input.number, dirty);
  for (std::size_t i = 0; i < message_base::record_size; ++i) {
    const bool unowned =
        (i >= message_base::unused_1.offset && i < message_base::unused_1.end()) ||
        (i >= message_base::unused_2.offset && i < message_base::unused_2.end()) ||
        (i >= message_base::preset_word_2.offset && i < message_base::preset_word_2.end());
    if (unowned) {
      require(dirty.bytes[i] == 0xFF, "fill_message_base wrote a byte it does not own");
    } else {
      require(dirty.bytes[i] == converted.bytes[i], "the record depends on the buffer's old bytes");
    }
  }
}

void check_area_changes(const Input& input, const EchomailAreaRecord& after) {
  EchomailAreaRecord expected = input.area;
  if (expected.byte(echomail_area::group_letter) == 0)
    expected.set_byte(echomail_area::group_letter, '@');
  require(after.bytes == expected.bytes, "the area record changed beyond its group letter");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input input = parse(data, size);

  fuzzing::CheckingFileSystem files(message_base_path);
  testing::FakeConsole screen;
  StreamWriter writer(screen);
  Console console(writer, screen);
  RecordFile message_base_file(files);
  ProgramState state;
  state.message_base_path = TypedPath(message_base_path);
  state.area = input.area;

  convert_area(input.number, input.number, state, message_base_file, console);
  console.flush();

  const bool converted = input.area.byte(echomail_area::passthru_flag) == 'F';
  const std::string& written = files.files.at(message_base_path);
  require(files.records_written == (converted ? 1 : 0), "wrong number of records written");
  require(state.output_count == files.records_written, "output counter differs from records");
  require(written.size() == (converted ? message_base::record_size : 0),
          "MBASES.DAT has the wrong size");
  require(files.open_handles() == 0, "a file was left open");
  require(state.message_base.u16(message_base::area_number) == (input.number & 0xFFFF),
          "area_number is not the low 16 bits of the area number");
  require(state.message_base.u16(message_base::preset_word_2) == (converted ? 1 : 0),
          "preset_word_2 set for a passthru area");
  if (converted) {
    require(std::memcmp(written.data(), state.message_base.bytes.data(),
                        message_base::record_size) == 0,
            "the file differs from the record buffer");
  }
  check_area_changes(input, state.area);
  check_owned_bytes(input, state.message_base);
  return 0;
}
