#include "driver/command_line.h"

#include "errors/failure.h"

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

}  // namespace

std::string command_text(std::string_view tail) {
  const std::size_t start = std::min(tail.find_first_not_of(' '), tail.size());
  tail.remove_prefix(start);
  tail = tail.substr(0, tail.find_first_of(std::string_view("\0\r", 2)));
  std::string text(tail);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

FilePaths file_paths(std::string_view command) {
  const std::size_t blank = command.find(' ');
  if (blank == std::string_view::npos)
    raise_error(ErrorCode::illegal_function_call, Step::command_line);
  FilePaths paths;
  paths.definition_path.append(command.substr(0, blank)).append("\\DBRIDGE.ADF");
  paths.message_base_path.append(command.substr(blank + 1)).append("\\MBASES.DAT");
  return paths;
}

bool start_up(std::string_view tail, Console& console, ProgramState& state) {
  for (std::string_view line : banner) console.print_line(line);
  const std::string command = command_text(tail);
  if (command.empty()) {
    for (std::string_view line : usage) console.print_line(line);
    return false;
  }
  FilePaths paths = file_paths(command);
  state.definition_path = std::move(paths.definition_path);
  state.message_base_path = std::move(paths.message_base_path);
  return true;
}

}  // namespace tolka
