// Writes a definition file built by the project itself:
//   make-sample-adf FILE                  the bundled sample of a dozen areas
//   make-sample-adf FILE COUNT            COUNT numbered areas (benchmarks)
//   make-sample-adf FILE COUNT --all-passthru   the same, every one passthru
//   make-sample-adf FILE --names NAME...  one area per NAME, taken byte for
//                                         byte (names with control bytes)
//   make-sample-adf FILE --passthru-names NAME...   the same as passthru areas
// Numbered areas are written one record at a time, so a file of millions of
// areas needs no more memory than one of ten.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/adf_builder.h"

namespace {

void put_record(std::ofstream& out, const tolka::EchomailAreaRecord& record) {
  out.write(reinterpret_cast<const char*>(record.bytes.data()),
            static_cast<std::streamsize>(record.bytes.size()));
}

bool parse_count(std::string_view text, int& count) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size() && count >= 0;
}

std::vector<tolka::fixtures::AdfArea> named_areas(int count, char** names, bool passthru) {
  std::vector<tolka::fixtures::AdfArea> areas;
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i + 1);
    areas.push_back(
        {names[i], 'A', passthru, "C:\\MAIL\\N" + number + "\\", "Named area " + number});
  }
  return areas;
}

}  // namespace

int main(int argc, char** argv) {
  const bool passthru = argc >= 3 && std::strcmp(argv[2], "--passthru-names") == 0;
  const bool by_name = passthru || (argc >= 3 && std::strcmp(argv[2], "--names") == 0);
  const bool all_passthru = argc == 4 && std::strcmp(argv[3], "--all-passthru") == 0;
  const bool numbered = !by_name && argc >= 3;
  int count = 0;
  if (argc < 2 || (!by_name && (argc > 4 || (argc == 4 && !all_passthru) ||
                                (numbered && !parse_count(argv[2], count))))) {
    std::fprintf(stderr,
                 "usage: make-sample-adf FILE [COUNT [--all-passthru] | --names NAME... | "
                 "--passthru-names NAME...]\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (by_name) {
    for (const auto& area : named_areas(argc - 3, argv + 3, passthru))
      put_record(out, tolka::fixtures::area_record(area));
  } else if (numbered) {
    for (int i = 1; i <= count && out; ++i) {
      tolka::fixtures::AdfArea area = tolka::fixtures::numbered_area(i);
      area.passthru = area.passthru || all_passthru;
      put_record(out, tolka::fixtures::area_record(area));
    }
  } else {
    for (const auto& area : tolka::fixtures::sample_areas())
      put_record(out, tolka::fixtures::area_record(area));
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "make-sample-adf: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
