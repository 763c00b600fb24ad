// The command text and what it asks for: the usage text, the version, or a
// run over the two file paths taken from it. Pure text work, no output, so
// that the inspection tool takes the paths exactly as a run does.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tolka {

// The command tail as typed, without its leading blanks (0x20 only), up to
// the first NUL or CR.
std::string command_text(std::string_view tail);

// What a command text asks for. Empty, or exactly --HELP, -H, /? or -? in
// any case: the usage text; exactly --VERSION or -V: the version line;
// anything else: a run over the paths it names.
enum class CommandRequest { usage, version, run };
CommandRequest command_request(std::string_view command);

struct FilePaths {
  TypedPath definition_path;
  TypedPath message_base_path;
};

// Whether a command text has the blank that parts the two folders of a run.
bool names_two_folders(std::string_view command);

// Splits a non-empty command text at its first blank: the text before it is
// the definition folder, the whole rest the message base folder. No blank at
// all is "Illegal function call". Paths are kept whole, however long.
FilePaths file_paths(std::string_view command);

}  // namespace tolka
