// The inspection tool's whole run, free of any host call: the command line,
// reading the file, choosing its kind and the listing. The caller writes the
// output to standard output and the errors to standard error.
//
//   tolka-show [--adf | --mbases] [--ascii | --utf8] FILE
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolka::show {

struct ShowRun {
  int exit_status = 0;
  std::string output;
  std::string errors;
};

struct ShowContext {
  FileSystem& files;
  // Whether the user's locale takes UTF-8; --ascii and --utf8 override it.
  bool locale_is_utf8 = false;
  // First half of a failure location, as in the converter's report.
  std::uint16_t load_segment = 0;
};

ShowRun run_show(const std::vector<std::string>& arguments, const ShowContext& context);

extern const char show_usage[];

}  // namespace tolka::show
