// Writes a definition file built by the project itself:
//   make-sample-adf FILE            the bundled sample of a dozen areas
//   make-sample-adf FILE COUNT      COUNT numbered areas (benchmarks)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/adf_builder.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make-sample-adf FILE [COUNT]\n");
    return 2;
  }
  const auto areas = argc == 3 ? tolka::fixtures::numbered_areas(std::atoi(argv[2]))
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
