/*
 * Opens a data file for input and reads area records from it, turning error codes into failures
 * raised under the shown name. open_for_reading comes first and opens with record length 0; the
 * constructor then sets the real length before it counts the areas.
 */
#include "show/reading/definition_reader.h"

#include "files/area_count.h"
#include "show/output/show_failure.h"

namespace tolka::show {
namespace {

void fail_on_error(std::string_view shown_name, ErrorCode error) {
  if (error != ErrorCode::none) raise_file_failure(shown_name, error);
}

}  // namespace

std::uint64_t open_for_reading(RecordFile& file, FilePath path, std::string_view shown_name) {
  // Its kind, and with it the length of its records, is the reader's.
  fail_on_error(shown_name, file.open(path, 0, OpenMode::input));
  const SizeResult size = file.size();
  fail_on_error(shown_name, size.error);
  return size.bytes;
}

DefinitionReader::DefinitionReader(RecordFile& file, std::string shown_name)
    : file_(file), shown_name_(std::move(shown_name)) {
  file_.read_as(echomail_area::record_size, Reach::run);
  // The count is given area_ as well, so what area_ holds afterwards is no chosen area until read
  // is called.
  const AreaCount counted = count_areas(file_, area_);
  fail_on_error(shown_name_, counted.error);
  count_ = counted.areas;
}

EchomailAreaRecord& DefinitionReader::read(std::int32_t n) {
  fail_on_error(shown_name_, file_.read(n, area_.bytes).error);
  return area_;
}

}  // namespace tolka::show
