// Writes the fuzzers' seed inputs, made by the fixture builder, into two
// folders: make-fuzz-seeds AREA-FOLDER RUN-FOLDER.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/adf_builder.h"

namespace {

using tolka::fixtures::adf_file;
using tolka::fixtures::AdfArea;

void write_seed(const std::filesystem::path& folder, const std::string& name,
                const std::string& bytes) {
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The 48-character path (3 + 44 + 1) is longer than the 40 characters a message path holds, and
// its directory name is cut from 44 characters to 8. Without a closing separator, "C:\MAIL\ECHO"
// gives the short name "ECH", because last_dir drops the last character; "\" alone gives an empty
// one.
std::vector<AdfArea> edge_areas() {
  return {
      {"NO.GROUP", 0, false, "C:\\MAIL\\NOGROUP\\", "no group at all"},
      {"LOWER.GROUP", 'q', false, "C:\\MAIL\\Q\\", "a group letter outside A to Z"},
      {"PASSTHRU", 'B', true, "C:\\MAIL\\PASS\\", "passed through"},
      {std::string(40, 'N'), 'Z', false, "D:\\" + std::string(44, 'P') + "\\",
       std::string(56, 'X')},
      {"NO.CLOSING.SLASH", 'C', false, "C:\\MAIL\\ECHO", ""},
      {"ROOT", 'A', false, "\\", "just a separator"},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make-fuzz-seeds AREA-FOLDER RUN-FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path area_folder = argv[1], run_folder = argv[2];
  // Existing folders are accepted and ofstream truncates by default, so a rerun replaces seeds of
  // the same name.
  std::filesystem::create_directories(area_folder);
  std::filesystem::create_directories(run_folder);

  std::vector<AdfArea> areas = tolka::fixtures::sample_areas();
  for (const AdfArea& area : edge_areas()) areas.push_back(area);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    write_seed(area_folder, "area-" + std::to_string(i), adf_file({areas[i]}));
  }
  // An area number past 65535, to reach the wrap of area_number.
  write_seed(area_folder, "area-number-65537",
             adf_file({areas[0]}) + std::string("\x01\x00\x01\x00", 4));

  write_seed(run_folder, "sample", adf_file(tolka::fixtures::sample_areas()));
  write_seed(run_folder, "edges", adf_file(edge_areas()));
  write_seed(run_folder, "numbered", adf_file(tolka::fixtures::numbered_areas(9)));
  // With no bytes, the whole-run fuzzer counts 0 areas and requires that MBASES.DAT is not
  // created.
  write_seed(run_folder, "empty", "");
  AdfArea end = areas[0];
  end.end_mark = 0;
  write_seed(run_folder, "ended-early", adf_file({areas[0], areas[1], areas[2], end, areas[3]}));
  const std::string two = adf_file({areas[0], areas[1]});
  // Two records of 1779 bytes make 3558; taking off 1600 leaves 1958, so the second record keeps
  // its first 179 bytes. That is past its passthru flag at 119 but inside its extra text, which
  // starts at 174.
  write_seed(run_folder, "partial-last", two.substr(0, two.size() - 1600));
  return 0;
}
