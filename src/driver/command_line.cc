/*
 * Turns the command tail into either a printed text or the file paths of a run. start_up
 * classifies the upper-cased tail and returns false once it has printed the version or the usage;
 * otherwise it stores the paths in the state and returns true. Both paths are built twice by
 * file_paths, upper-cased and as typed.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <span>

#include "errors/failure.h"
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

// The words a newcomer tries first. The DOS design knew none of them and
// ended each with "Illegal function call".
constexpr std::string_view help_words[] = {"--HELP", "-H", "/?", "-?"};
// These words must be in upper case: is_one_of compares exactly, and start_up passes text that
// command_text has raised, so "-v" arrives as "-V".
constexpr std::string_view version_words[] = {"--VERSION", "-V"};

// The version line, for scripts and package tools.
constexpr std::string_view version = "tolka " TOLKA_VERSION;

bool is_one_of(std::string_view command, std::span<const std::string_view> words) {
  return std::find(words.begin(), words.end(), command) != words.end();
}

}  // namespace

std::string typed_command_text(std::string_view tail) {
  // For a tail of blanks alone the search gives npos, which min lowers to the size; the result is
  // then empty and counts as a request for the usage.
  const std::size_t start = std::min(tail.find_first_not_of(' '), tail.size());
  tail.remove_prefix(start);
  // The length 2 keeps the zero byte in the search set, where a bare literal would end before it.
  return std::string(tail.substr(0, tail.find_first_of(std::string_view("\0\r", 2))));
}

std::string command_text(std::string_view tail) {
  std::string text = typed_command_text(tail);
  for (char& c : text) {
    // Only a to z change; bytes from 0x80 up stay as typed.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

CommandRequest command_request(std::string_view command) {
  if (command.empty() || is_one_of(command, help_words)) return CommandRequest::usage;
  if (is_one_of(command, version_words)) return CommandRequest::version;
  return CommandRequest::run;
}

FilePaths file_paths(std::string_view command) {
  // The first blank splits the text and later ones stay in the second path: "A B C" gives
  // "A\DBRIDGE.ADF" and "B C\MBASES.DAT". Text without a blank raises an error.
  const std::size_t blank = command.find(' ');
  if (blank == std::string_view::npos)
    raise_error(ErrorCode::illegal_function_call, Step::command_line);
  FilePaths paths;
  paths.definition_path.append(command.substr(0, blank)).append("\\DBRIDGE.ADF");
  paths.message_base_path.append(command.substr(blank + 1)).append("\\MBASES.DAT");
  return paths;
}

RunPaths run_paths(std::string_view tail) {
  // Upper-casing moves no character, so the typed text splits the same way.
  return {file_paths(command_text(tail)), file_paths(typed_command_text(tail))};
}

bool start_up(std::string_view tail, Console& console, ProgramState& state) {
  const std::string command = command_text(tail);
  const CommandRequest request = command_request(command);
  // Tested before the banner is printed, so that a script reading the version gets that one line
  // alone.
  if (request == CommandRequest::version) {
    console.print_line(version);
    return false;
  }
  for (std::string_view line : banner) console.print_line(line);
  if (request == CommandRequest::usage) {
    for (std::string_view line : usage) console.print_line(line);
    return false;
  }
  // An error raised here comes after the banner but before any path in the state has changed.
  RunPaths paths = run_paths(tail);
  state.definition_path = std::move(paths.dos.definition_path);
  state.message_base_path = std::move(paths.dos.message_base_path);
  state.typed_definition_path = std::move(paths.typed.definition_path);
  state.typed_message_base_path = std::move(paths.typed.message_base_path);
  return true;
}

}  // namespace tolka
