/*
 * Turns the command tail into one of three outcomes, and the return value tells the caller whether
 * a run follows. The tail becomes command text, which is then classified. A version request is
 * answered before the banner, while usage and a run both print the banner first. The paths in the
 * state are written only on the way that returns true.
 */
#include "driver/start_up.h"

#include "driver/command_text.h"
#include "tolka_version.h"

namespace tolka {
namespace {

constexpr std::string_view banner[] = {
    "",
    "TOLKA v3.02",
    "Copyright (C) the TOLKA authors. Free to use, copy and change.",
    "",
    "Using BC7 overlays. Optimized for 286/287 chipsets.",
    "",
};

constexpr std::string_view usage[] = {
    "Syntax: TOLKA [adf] [rg]",
    "",
    "[adf] is the path to read DBRIDGE.ADF, ie. C:\\DBRIDGE",
    "",
    "[rg] is the path to write MBASES.DAT, ie. C:\\RENEGADE\\DATA",
    "",
    "Warning: Use this program with EXTREME CAUTION! It will completely",
    "overwrite your message base areas in Renegade with new ones. The D'Bridge",
    "echomail database will be exactly copied to your Renegade setup. Please",
    "consult the TOLKA manual for more information.",
    "",
};

// The version line, for scripts and package tools.
constexpr std::string_view version = "tolka " TOLKA_VERSION;

}  // namespace

bool start_up(std::string_view tail, Console& console, ProgramState& state) {
  const std::string command = command_text(tail);
  const CommandRequest request = command_request(command);
  // Tested ahead of the banner, so a script reading the output gets exactly one line.
  if (request == CommandRequest::version) {
    console.print_line(version);
    return false;
  }
  for (std::string_view line : banner) console.print_line(line);
  if (request == CommandRequest::usage) {
    for (std::string_view line : usage) console.print_line(line);
    return false;
  }
  FilePaths paths = file_paths(command);
  state.definition_path = std::move(paths.definition_path);
  state.message_base_path = std::move(paths.message_base_path);
  return true;
}

}  // namespace tolka
