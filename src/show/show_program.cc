#include "show/show_program.h"

#include <string_view>

#include "driver/error_report.h"
#include "errors/error_report_text.h"
#include "errors/failure.h"
#include "platform/cp437.h"
#include "show/data_file_kind.h"
#include "show/definition_listing.h"
#include "show/message_base_listing.h"
#include "show/whole_file.h"

#ifndef TOLKA_VERSION
#define TOLKA_VERSION "unknown"
#endif

namespace tolka::show {

const char show_usage[] =
    "Usage: tolka-show [--adf | --mbases] [--ascii | --utf8] FILE\n"
    "\n"
    "Shows the records of a DBRIDGE.ADF or MBASES.DAT file as a table.\n"
    "The kind of FILE is told by its name, else by its size; --adf or --mbases\n"
    "name it. Texts show as on a DOS screen: in UTF-8 when the locale is UTF-8\n"
    "(--utf8), else in ASCII with \"?\" for every other byte (--ascii).\n";

namespace {

enum class Charset { of_locale, ascii, utf8 };

struct Request {
  bool show_usage = false;
  bool show_version = false;
  bool command_line_error = false;
  DataFileKind kind = DataFileKind::unknown;
  Charset charset = Charset::of_locale;
  std::string path;
};

struct Option {
  std::string_view name;
  void (*apply)(Request&);
};

constexpr Option options[] = {
    {"-h", [](Request& r) { r.show_usage = true; }},
    {"--help", [](Request& r) { r.show_usage = true; }},
    {"--version", [](Request& r) { r.show_version = true; }},
    {"--adf", [](Request& r) { r.kind = DataFileKind::definitions; }},
    {"--mbases", [](Request& r) { r.kind = DataFileKind::message_bases; }},
    {"--ascii", [](Request& r) { r.charset = Charset::ascii; }},
    {"--utf8", [](Request& r) { r.charset = Charset::utf8; }},
};

void apply_option(std::string_view word, Request& request) {
  for (const Option& option : options) {
    if (option.name == word) return option.apply(request);
  }
  request.command_line_error = true;
}

// One FILE, options anywhere before "--"; "-" alone is a file name.
Request parse(const std::vector<std::string>& arguments) {
  Request request;
  bool options_done = false;
  int paths = 0;
  for (const std::string& word : arguments) {
    if (!options_done && word == "--") {
      options_done = true;
    } else if (!options_done && word.size() > 1 && word[0] == '-') {
      apply_option(word, request);
    } else {
      request.path = word;
      ++paths;
    }
  }
  if (paths > 1) request.command_line_error = true;
  if (paths == 0 && !request.show_version) request.show_usage = true;
  return request;
}

std::string report(ErrorCode error, Step step, std::uint16_t load_segment) {
  return error_report_text(Failure{error, step}, load_segment);
}

std::string listing(const Request& request, const std::vector<std::uint8_t>& bytes, bool utf8,
                    DataFileKind kind) {
  std::string out = cp437_display_text(request.path, utf8);
  if (kind == DataFileKind::definitions) {
    out += ": area definition file, " + std::to_string(bytes.size()) + " bytes\n";
    return out + definition_listing(bytes, utf8);
  }
  out += ": message base area file, " + std::to_string(bytes.size()) + " bytes\n";
  return out + message_base_listing(bytes, utf8);
}

}  // namespace

ShowRun run_show(const std::vector<std::string>& arguments, const ShowContext& context) {
  const Request request = parse(arguments);
  ShowRun run;
  if (request.command_line_error) {
    run.errors = show_usage +
                 report(ErrorCode::illegal_function_call, Step::command_line, context.load_segment);
    run.exit_status = exit_failure;
    return run;
  }
  if (request.show_version) run.output += "tolka-show " TOLKA_VERSION "\n";
  if (request.show_usage) run.output += show_usage;
  if (request.show_usage || request.show_version) return run;

  const bool utf8 = request.charset == Charset::of_locale ? context.locale_is_utf8
                                                          : request.charset == Charset::utf8;
  try {
    const std::vector<std::uint8_t> bytes = read_whole_file(context.files, request.path);
    const DataFileKind kind = request.kind != DataFileKind::unknown
                                  ? request.kind
                                  : data_file_kind(request.path, bytes.size());
    if (kind == DataFileKind::unknown) {
      run.errors = "tolka-show: neither the name nor the size of " +
                   cp437_display_text(request.path, utf8) +
                   " tells whether it is DBRIDGE.ADF or MBASES.DAT; say which with --adf or "
                   "--mbases.\n";
      raise_error(ErrorCode::illegal_function_call, Step::command_line);
    }
    run.output = listing(request, bytes, utf8, kind);
  } catch (const Failure& failure) {
    run.errors += error_report_text(failure, context.load_segment);
    run.exit_status = exit_failure;
  }
  return run;
}

}  // namespace tolka::show
