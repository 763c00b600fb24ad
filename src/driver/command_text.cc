#include "driver/command_text.h"

#include <algorithm>
#include <span>

#include "errors/failure.h"

namespace tolka {
namespace {

// The words a newcomer tries first. The DOS design knew none of them and
// ended each with "Illegal function call".
constexpr std::string_view help_words[] = {"--HELP", "-H", "/?", "-?"};
constexpr std::string_view version_words[] = {"--VERSION", "-V"};

bool is_one_of(std::string_view command, std::span<const std::string_view> words) {
  return std::find(words.begin(), words.end(), command) != words.end();
}

}  // namespace

std::string typed_command_text(std::string_view tail) {
  const std::size_t start = std::min(tail.find_first_not_of(' '), tail.size());
  tail.remove_prefix(start);
  return std::string(tail.substr(0, tail.find_first_of(std::string_view("\0\r", 2))));
}

std::string command_text(std::string_view tail) {
  std::string text = typed_command_text(tail);
  for (char& c : text) {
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

}  // namespace tolka
