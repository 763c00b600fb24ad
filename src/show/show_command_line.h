// The inspection tool's command line, in the manner of GNU tools:
//
//   tolka-show [OPTION]... FILE
//   tolka-show --preview [OPTION]... ADF-FOLDER RG-FOLDER
//   tolka-show --compare [OPTION]... OLD NEW
//
// Options may come anywhere before "--"; "-" alone is an operand. A later
// --adf/--mbases or --ascii/--utf8 overrides an earlier one. Every mistake
// ends through raise_show_failure with one line naming it.
#pragma once

#include <string>
#include <vector>

#include "show/reading/data_file_kind.h"

namespace tolka::show {

enum class ShowMode { listing, preview, compare, help, version };
enum class Charset { of_locale, ascii, utf8 };

struct ShowRequest {
  ShowMode mode = ShowMode::listing;
  DataFileKind kind = DataFileKind::unknown;
  Charset charset = Charset::of_locale;
  bool json = false;
  bool long_form = false;             // -l, --long
  std::vector<std::string> operands;  // FILE, ADF-FOLDER and RG-FOLDER, or OLD and NEW
  // The operands as the command line spells them (program_arguments_as_typed):
  // the text a run's command tail would hold for them.
  std::vector<std::string> typed_operands;
};

// typed: the words as typed, one for each of arguments; empty, the words
// themselves.
ShowRequest parse_show_command_line(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& typed = {});

extern const char show_usage[];
extern const char show_version[];

}  // namespace tolka::show
