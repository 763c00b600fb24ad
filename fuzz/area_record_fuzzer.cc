// One area record of arbitrary bytes through the conversion: run as the one
// area of a definition file, at most one record written, well formed, and
// the same bytes every time; converted under any area number, the number
// stored as its low 16 bits. Input: the 1779-byte area record (missing
// bytes are 0; an end mark of 0 is taken as 1, so that the area is counted),
// then optionally four bytes of area number, little-endian.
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

constexpr const char* definition_path = "ADF\\DBRIDGE.ADF";
constexpr const char* message_base_path = "RG\\MBASES.DAT";

struct Input {
  EchomailAreaRecord area;
  std::int32_t number = 1;
};

Input parse(const std::uint8_t* data, std::size_t size) {
  Input input;
  std::copy_n(data, std::min(size, echomail_area::record_size), input.area.bytes.begin());
  if (input.area.byte(echomail_area::end_mark) == 0)
    input.area.set_byte(echomail_area::end_mark, 1);
  if (size >= echomail_area::record_size + 4) {
    std::uint32_t raw = 0;
    for (int i = 3; i >= 0; --i) raw = raw << 8 | data[echomail_area::record_size + i];
    input.number = std::max<std::int32_t>(1, static_cast<std::int32_t>(raw & 0x7FFFFFFF));
  }
  return input;
}

// The conversion owns every byte but the two unused runs, and preset_word_2
// where the area is not converted: converting into a buffer full of 0xFF
// must give the same owned bytes as converting into a zeroed one, and leave
// the rest alone.
void check_owned_bytes(const Input& input, bool converted) {
  EchomailAreaRecord area = input.area, area_for_clean = input.area;
  MessageBaseRecord dirty, clean;
  dirty.bytes.fill(0xFF);
  prepare_output_record(area, input.number, dirty);
  prepare_output_record(area_for_clean, input.number, clean);
  require(clean.u16(message_base::area_number) == (input.number & 0xFFFF),
          "area_number is not the low 16 bits of the area number");
  for (std::size_t i = 0; i < message_base::record_size; ++i) {
    const bool unowned = (i >= message_base::unused_1.offset && i < message_base::unused_1.end()) ||
                         (i >= message_base::unused_2.offset && i < message_base::unused_2.end()) ||
                         (!converted && i >= message_base::preset_word_2.offset &&
                          i < message_base::preset_word_2.end());
    if (unowned) {
      require(dirty.bytes[i] == 0xFF, "the conversion wrote a byte it does not own");
    } else {
      require(dirty.bytes[i] == clean.bytes[i], "the record depends on the buffer's old bytes");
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
  files.files[definition_path] =
      std::string(input.area.bytes.begin(), input.area.bytes.end()) + std::string(1, '\0');
  testing::FakeConsole screen;
  StreamWriter writer(screen);
  Console console(writer, screen);
  RecordFile definition_file(files);
  RecordFile message_base_file(files);
  ProgramState state;
  state.definition_path = TypedPath(definition_path);
  state.message_base_path = TypedPath(message_base_path);
  RunObserver unobserved;
  run_conversion(state, definition_file, message_base_file, console, unobserved);
  console.flush();

  const bool converted = input.area.byte(echomail_area::passthru_flag) == 'F';
  require(state.area_count == 1, "the one area was not counted");
  const std::string& written = files.files[message_base_path];
  require(files.records_written == (converted ? 1 : 0), "wrong number of records written");
  require(state.output_count == files.records_written, "output counter differs from records");
  require(written.size() == (converted ? message_base::record_size : 0),
          "MBASES.DAT has the wrong size");
  require(files.open_handles() == 0, "a file was left open");
  require(state.message_base.u16(message_base::area_number) == 1,
          "area_number is not the area's number");
  require(state.message_base.u16(message_base::preset_word_2) == (converted ? 1 : 0),
          "preset_word_2 set for a passthru area");
  if (converted) {
    require(std::memcmp(written.data(), state.message_base.bytes.data(),
                        message_base::record_size) == 0,
            "the file differs from the record buffer");
  }
  check_area_changes(input, state.area);
  check_owned_bytes(input, converted);
  return 0;
}
