// The inspection tool's whole run, free of any host call: the command line,
// the file read record by record through the file seam, its kind, and the
// listing (or the preview of a conversion run) written to standard output as
// it goes. What goes to standard error is given back to the caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console_host.h"
#include "platform/file_system.h"

namespace tolka::show {

struct ShowContext {
  ViewerFileSystem& files;
  // Standard output.
  ConsoleHost& output;
  // Whether the user's locale takes UTF-8; --ascii and --utf8 override it.
  bool locale_is_utf8 = false;
};

struct ShowEnd {
  int exit_status = 0;  // 0 done, 1 a preview found changes, 2 trouble
  std::string errors;   // for standard error: at most one line, or the usage
};

// typed: the same words as typed (program_arguments_as_typed); a preview
// reads its two folders from them as a run reads its command tail.
ShowEnd run_show(const std::vector<std::string>& arguments, const ShowContext& context,
                 const std::vector<std::string>& typed = {});

}  // namespace tolka::show
