/*
 * Cuts the command text out of the raw tail, sorts it into usage, version or run, and splits a
 * run's text at its first blank into two file paths.
 */
#include "driver/command_text.h"

#include <algorithm>
#include <span>

#include "driver/failure.h"
#include "platform/ascii_case.h"

namespace tolka {
namespace {

// The words a newcomer tries first.
constexpr std::string_view help_words[] = {"--HELP", "-H", "/?", "-?"};
constexpr std::string_view version_words[] = {"--VERSION", "-V"};

bool is_one_of(std::string_view command, std::span<const std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return equal_ignoring_case(word, command); });
}

}  // namespace

std::string command_text(std::string_view tail) {
  // An all-blank tail gives npos, lowered here to the size so that remove_prefix stays in range.
  const std::size_t start = std::min(tail.find_first_not_of(' '), tail.size());
  tail.remove_prefix(start);
  // The explicit length 2 keeps the NUL in the set; a plain literal would end at it.
  return std::string(tail.substr(0, tail.find_first_of(std::string_view("\0\r", 2))));
}

CommandRequest command_request(std::string_view command) {
  if (command.empty() || is_one_of(command, help_words)) return CommandRequest::usage;
  if (is_one_of(command, version_words)) return CommandRequest::version;
  return CommandRequest::run;
}

bool names_two_folders(std::string_view command) {
  return command.find(' ') != std::string_view::npos;
}

FilePaths file_paths(std::string_view command) {
  // Without a blank, npos + 1 wraps to 0 and both folders would be the whole text.
  if (!names_two_folders(command))
    raise_error(ErrorCode::illegal_function_call, Step::command_line);
  // "a b c" splits at 1 into "a\DBRIDGE.ADF" and "b c\MBASES.DAT".
  const std::size_t blank = command.find(' ');
  return {TypedPath(std::string(command.substr(0, blank)) + "\\DBRIDGE.ADF"),
          TypedPath(std::string(command.substr(blank + 1)) + "\\MBASES.DAT")};
}

}  // namespace tolka
