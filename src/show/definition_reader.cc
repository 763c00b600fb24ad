/*
 * Opens the definition file and reads its areas through one record file, turning each Failure on
 * the way into one that carries the shown name.
 */
#include "show/definition_reader.h"

#include "files/area_count.h"
#include "show/show_failure.h"

namespace tolka::show {
namespace {

template <typename Action>
auto with_named_failures(std::string_view shown_name, const Action& action) {
  try {
    return action();
  } catch (const Failure& failure) {
    raise_file_failure(shown_name, failure.error);
  }
}

}  // namespace

std::uint64_t open_for_reading(RecordFile& file, FilePath path, std::string_view shown_name) {
  return with_named_failures(shown_name, [&] {
    // Its kind, and with it the length of its records, is the reader's.
    file.open(path, 0, OpenMode::input, Step::open_definition);
    return file.size(Step::open_definition);
  });
}

DefinitionReader::DefinitionReader(RecordFile& file, std::string shown_name)
    : file_(file), shown_name_(std::move(shown_name)) {
  // The file was opened with record length 0, so the length must be set before the count reads
  // records.
  file_.read_as(echomail_area::record_size, Reach::run);
  // Counting uses area_ as its buffer; its contents mean nothing until read fills it.
  count_ = with_named_failures(shown_name_, [&] { return count_areas(file_, area_); });
}

EchomailAreaRecord& DefinitionReader::read(std::int32_t n) {
  with_named_failures(shown_name_, [&] { file_.read(n, area_.bytes, Step::read_area); });
  return area_;
}

}  // namespace tolka::show
