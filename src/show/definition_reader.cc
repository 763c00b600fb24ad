#include "show/definition_reader.h"

#include "files/area_count.h"
#include "show/show_failure.h"

namespace tolka::show {

template <typename Action>
void DefinitionReader::named_failures(const Action& action) {
  try {
    action();
  } catch (const Failure& failure) {
    raise_file_failure(shown_name_, failure.error);
  }
}

DefinitionReader::DefinitionReader(FileSystem& files, FilePath path, std::string shown_name)
    : file_(files), shown_name_(std::move(shown_name)) {
  named_failures([&] {
    file_.open(path, echomail_area::record_size, OpenMode::input, Step::open_definition);
    count_ = count_areas(file_, area_);
  });
}

EchomailAreaRecord& DefinitionReader::read(std::int32_t n) {
  named_failures([&] { file_.read(n, area_.bytes, Step::read_area); });
  return area_;
}

}  // namespace tolka::show
