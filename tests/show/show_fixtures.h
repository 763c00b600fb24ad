// Fixtures and runs shared by the inspection tool's tests: message base
// files made by the converter's own functions, and the tool's listings and
// whole run over an in-memory file system.
#pragma once

#include <string>
#include <vector>

#include "convert/area_conversion.h"
#include "show/listings/definition_listing.h"
#include "show/listings/message_base_listing.h"
#include "show/output/show_output.h"
#include "show/reading/record_reader.h"
#include "show/show_program.h"
#include "support/fake_console.h"
#include "support/memory_file_system.h"
#include "tools/adf_builder.h"

namespace tolka::show {

template <typename Record>
std::string as_text(const Record& record) {
  return std::string(record.bytes.begin(), record.bytes.end());
}

// The message base file a run writes for the areas into an empty file.
inline std::string converted(const std::vector<fixtures::AdfArea>& areas) {
  std::string file;
  MessageBaseRecord record;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    EchomailAreaRecord area = fixtures::area_record(areas[i]);
    if (prepare_output_record(area, static_cast<std::int32_t>(i + 1), record)) {
      file += as_text(record);
    }
  }
  return file;
}

enum class Listing { definitions, message_bases };

// What a listing of the bytes writes to standard output.
inline std::string listed(const std::string& bytes, Listing listing, ListingStyle style) {
  testing::MemoryFileSystem files;
  files.files["FILE"] = bytes;
  testing::FakeConsole console;
  ShowOutput out(console);
  RecordFile file(files);
  const std::uint64_t size = open_for_reading(file, "FILE", "FILE");
  if (listing == Listing::definitions) {
    DefinitionReader areas(file, "FILE");
    list_definitions(areas, size, style, out);
  } else {
    RecordReader reader(file, size, "FILE");
    list_message_bases(reader, style, out);
  }
  out.finish();
  return console.output;
}

struct ShowRun {
  int exit_status = -1;
  std::string output;
  std::string errors;
};

inline ShowRun run_show_on(ViewerFileSystem& files, const std::vector<std::string>& arguments,
                           bool locale_utf8 = false, ErrorCode refuse_output = ErrorCode::none) {
  testing::FakeConsole console;
  console.refusal = refuse_output;
  const ShowEnd end = run_show(arguments, {files, console, locale_utf8});
  console.flush();
  return {end.exit_status, console.output, end.errors};
}

// Lines of a text, without their "\n".
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace tolka::show
