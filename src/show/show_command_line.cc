/*
 * Turns the words of the command line into a ShowRequest or raises a failure that names the
 * mistake. One pass over the words only collects flags, settings and operands in Parsed; the
 * checks that need the whole line follow, in a fixed order: help, version, unknown option,
 * conflicting modes, operands. So the position of a word does not decide which mistake is told.
 */
#include "show/show_command_line.h"

#include <string_view>

#include "show/output/field_display.h"
#include "show/output/show_failure.h"
#include "tolka_version.h"

namespace tolka::show {

// Written by hand beside the options table, so a new option has to be added in both places. The
// table also takes -?, which is not listed here.
const char show_usage[] =
    "Usage: tolka-show [OPTION]... FILE\n"
    "  or:  tolka-show --preview [OPTION]... ADF-FOLDER RG-FOLDER\n"
    "  or:  tolka-show --compare [OPTION]... OLD NEW\n"
    "Shows the records of a DBRIDGE.ADF or MBASES.DAT file as a table, what\n"
    "a run of 'tolka ADF-FOLDER RG-FOLDER' would write, without writing anything,\n"
    "or how two MBASES.DAT files differ.\n"
    "\n"
    "      --adf         read FILE as DBRIDGE.ADF, whatever its name and size\n"
    "      --mbases      read FILE as MBASES.DAT, whatever its name and size\n"
    "      --preview     compare what a run would write with MBASES.DAT as it is\n"
    "      --compare     compare MBASES.DAT file OLD (a backup) with NEW, record\n"
    "                    by record\n"
    "      --json        one JSON object per line (JSON Lines) instead of a table\n"
    "  -l, --long        tables with every field, uncut (else they fit 80 columns)\n"
    "      --ascii       show texts in ASCII, \"?\" for every other byte\n"
    "      --utf8        show texts in UTF-8 (the default in a UTF-8 locale)\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "\n"
    "Without --adf or --mbases the kind of FILE is told by its name, else by its\n"
    "size. Exit status: 0 done; 1 with --preview: a run would change MBASES.DAT,\n"
    "with --compare: the files differ; 2 trouble (the command line, a file,\n"
    "standard output, or with --preview a run that would fail).\n";

// TOLKA_VERSION has to expand to a string literal, since it is joined to its neighbours at compile
// time.
const char show_version[] = "tolka-show " TOLKA_VERSION "\n";

namespace {

// What the words of the line asked for, before they are checked together.
struct Parsed {
  // These four only note that a word was seen, so repeating one changes nothing.
  bool help = false;
  bool version = false;
  bool preview = false;
  bool compare = false;
  // The first word that is no option, told only when neither help nor the
  // version was asked for.
  std::string unknown_option;
  // Filled as the words are read, except for its mode, which is settled after the last word.
  ShowRequest request;
};

struct Option {
  std::string_view name;
  // A plain function pointer is enough because the lambdas below capture nothing, and it lets the
  // table be constexpr.
  void (*apply)(Parsed&);
};

constexpr Option options[] = {
    {"-h", [](Parsed& p) { p.help = true; }},
    {"-?", [](Parsed& p) { p.help = true; }},
    {"--help", [](Parsed& p) { p.help = true; }},
    {"-V", [](Parsed& p) { p.version = true; }},
    {"--version", [](Parsed& p) { p.version = true; }},
    {"--preview", [](Parsed& p) { p.preview = true; }},
    {"--compare", [](Parsed& p) { p.compare = true; }},
    {"--json", [](Parsed& p) { p.request.json = true; }},
    {"-l", [](Parsed& p) { p.request.long_form = true; }},
    {"--long", [](Parsed& p) { p.request.long_form = true; }},
    {"--adf", [](Parsed& p) { p.request.kind = DataFileKind::definitions; }},
    {"--mbases", [](Parsed& p) { p.request.kind = DataFileKind::message_bases; }},
    {"--ascii", [](Parsed& p) { p.request.charset = Charset::ascii; }},
    {"--utf8", [](Parsed& p) { p.request.charset = Charset::utf8; }},
};

// Compares whole words: letters run together, as in -lh, or a value attached, as in --json=1,
// match no entry and count as unknown.
void apply_option(std::string_view word, Parsed& parsed) {
  for (const Option& option : options) {
    if (option.name == word) return option.apply(parsed);
  }
  // Nothing is raised yet, because a later word may still ask for help: "--bogus --help" ends in
  // help mode.
  if (parsed.unknown_option.empty()) parsed.unknown_option = word;
}

void check_operands(const ShowRequest& request) {
  using Names = std::vector<std::string_view>;
  // One list gives both the number of operands the mode needs and the names used in the messages.
  const Names names = request.mode == ShowMode::preview   ? Names{"ADF-FOLDER", "RG-FOLDER"}
                      : request.mode == ShowMode::compare ? Names{"OLD", "NEW"}
                                                          : Names{"FILE"};
  const std::size_t given = request.operands.size();
  // With no operand at all the usage follows, as the likeliest help.
  if (given < names.size()) {
    // The first name without a word is the one told: --preview with one folder has given == 1, so
    // names[1], RG-FOLDER, is missing.
    raise_show_failure("missing operand " + std::string(names[given]), given == 0);
  }
  if (given > names.size()) {
    // Indexing with names.size() picks the first word too many: for a listing of "a b" that is
    // operands[1], "b".
    raise_show_failure("extra operand '" + shown_name(request.operands[names.size()], false) +
                       "' (try --help)");
  }
  // Any kind but unknown can only come from --adf or --mbases at this point. A wrong number of
  // operands is told before this conflict.
  if (request.mode != ShowMode::listing && request.kind != DataFileKind::unknown) {
    raise_show_failure(std::string("--adf and --mbases do not go with ") +
                       (request.mode == ShowMode::preview ? "--preview" : "--compare") +
                       " (try --help)");
  }
}

}  // namespace

ShowRequest parse_show_command_line(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& typed) {
  Parsed parsed;
  bool options_done = false;
  // typed runs parallel to all the arguments, options included, so it is indexed by i. If the
  // lengths differ it is ignored as a whole and the plain words stand in for it.
  const bool typed_given = typed.size() == arguments.size();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // Only the first "--" is dropped; a second one falls through to the operands.
    if (!options_done && word == "--") {
      options_done = true;
    } else if (!options_done && word.size() > 1 && word[0] == '-') {
      apply_option(word, parsed);
    } else {
      // Both lists grow together, so the same index means the same operand in each.
      parsed.request.operands.push_back(word);
      parsed.request.typed_operands.push_back(typed_given ? typed[i] : word);
    }
  }
  // Help and version answer whatever else the line holds, as in GNU tools.
  ShowRequest& request = parsed.request;
  // Help is tested before version and wins when both were given. Neither branch checks operands,
  // so a request in these modes may hold any number of them.
  if (parsed.help) {
    request.mode = ShowMode::help;
  } else if (parsed.version) {
    request.mode = ShowMode::version;
  } else {
    if (!parsed.unknown_option.empty()) {
      raise_show_failure("unknown option '" + shown_name(parsed.unknown_option, false) +
                         "' (try --help)");
    }
    if (parsed.preview && parsed.compare) {
      raise_show_failure("--preview and --compare do not go together (try --help)");
    }
    // The mode must be set before check_operands, which chooses the expected operands by it.
    request.mode = parsed.preview   ? ShowMode::preview
                   : parsed.compare ? ShowMode::compare
                                    : ShowMode::listing;
    check_operands(request);
  }
  return request;
}

}  // namespace tolka::show
