// Writes a definition file built by the project itself:
//   make-sample-adf FILE                  the bundled sample of a dozen areas
//   make-sample-adf FILE COUNT            COUNT numbered areas (benchmarks)
//   make-sample-adf FILE --names NAME...  one area per NAME, taken byte for
//                                         byte (names with control bytes)
//   make-sample-adf FILE --passthru-names NAME...   the same as passthru areas
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/adf_builder.h"

namespace {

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
  if (argc < 2 || (argc > 3 && !by_name)) {
    std::fprintf(
        stderr,
        "usage: make-sample-adf FILE [COUNT | --names NAME... | --passthru-names NAME...]\n");
    return 2;
  }
  const auto areas = by_name     ? named_areas(argc - 3, argv + 3, passthru)
                     : argc == 3 ? tolka::fixtures::numbered_areas(std::atoi(argv[2]))
                                 : tolka::fixtures::sample_areas();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  const std::string bytes = tolka::fixtures::adf_file(areas);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make-sample-adf: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
