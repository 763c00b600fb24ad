// Builds definition files (DBRIDGE.ADF) from a short description of each area,
// for the tests, the bundled sample, the fuzzers' seeds and the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/echomail_area_record.h"

namespace tolka::fixtures {

struct AdfArea {
  std::string name;
  char group_letter = 0;  // 0: no group
  bool passthru = false;
  std::string path;   // a DOS path, normally ending in "\"
  std::string extra;  // the extra text copied along
  std::uint8_t end_mark = 1;
};

// One record; texts longer than their field are cut to what the field holds.
EchomailAreaRecord area_record(const AdfArea& area);

// The records one after another, without a closing record: the end of the
// file ends the list.
std::string adf_file(const std::vector<AdfArea>& areas);

// The bundled sample: a dozen areas with groups, no group, passthru areas and
// a long path.
std::vector<AdfArea> sample_areas();

// Area i (from 1) of a numbered list: named and grouped by its number,
// every seventh passthru.
AdfArea numbered_area(int i);

// Areas 1 to n of the numbered list.
std::vector<AdfArea> numbered_areas(int n);

}  // namespace tolka::fixtures
