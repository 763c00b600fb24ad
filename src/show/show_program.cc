/*
 * Carries out one run of the tool, from the argument words to an exit status and the text for
 * standard error. run_show parses the words and calls show, which settles the charset and style
 * and hands over to a listing, a comparison, the preview or a fixed text. Output goes through a
 * single ShowOutput that is passed down. Mistakes and file troubles travel up as ShowFailure
 * exceptions, and run_show turns them into the trouble status.
 */
#include "show/show_program.h"

#include <new>

#include "show/listings/definition_listing.h"
#include "show/listings/message_base_listing.h"
#include "show/listings/record_comparison.h"
#include "show/output/field_display.h"
#include "show/output/prose_lines.h"
#include "show/output/show_failure.h"
#include "show/output/show_output.h"
#include "show/preview/conversion_preview.h"
#include "show/reading/data_file_kind.h"
#include "show/reading/definition_reader.h"
#include "show/reading/record_reader.h"
#include "show/show_command_line.h"

namespace tolka::show {
namespace {

// A folder given as FILE, as a sysop types it after "tolka mailer data":
// the two files tolka uses in such a folder.
void refuse_folder(std::string_view typed, const std::string& shown) {
  // A backslash is used only when the typed path has one and has no slash: "C:\DB" gets a
  // backslash, while "DB" and "a/b\c" get a slash.
  const bool dos_way =
      typed.find('\\') != std::string_view::npos && typed.find('/') == std::string_view::npos;
  // One separator between the folder and the name, also after a root.
  std::string folder = shown;
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  folder += dos_way ? '\\' : '/';
  raise_show_failure(shown + ": a folder; tolka reads " + folder + "DBRIDGE.ADF and writes " +
                     folder + "MBASES.DAT in one (give one of them as FILE, or --preview " +
                     "ADF-FOLDER RG-FOLDER)");
}

// The steps build on each other: the folder test comes before the open, so that a folder gets its
// own message, and the open comes before the choice of kind, which may need the size.
int show_listing(const ShowRequest& request, const ListingStyle& style, const ShowContext& context,
                 ShowOutput& out) {
  const std::string& path = request.operands.front();
  const TypedPath file_path(path);
  const std::string shown = shown_name(path, style.utf8);
  if (context.files.find(file_path).is_folder) refuse_folder(path, shown);
  RecordFile file(context.files);
  const std::uint64_t size = open_for_reading(file, file_path, shown);
  // A kind given by option wins, and then neither name nor size is looked at.
  const DataFileKind kind =
      request.kind != DataFileKind::unknown ? request.kind : data_file_kind(path, size);
  // Raised before the heading line is added, so this failure leaves no text in out.
  if (kind == DataFileKind::unknown) {
    raise_show_failure(shown +
                       ": neither its name nor its size tells whether it is DBRIDGE.ADF or "
                       "MBASES.DAT (give --adf or --mbases)");
  }
  const bool definitions = kind == DataFileKind::definitions;
  // JSON output has one object per line, so the heading line is for tables only.
  if (!style.json) {
    append_prose(out.text(),
                 shown + (definitions ? ": area definition file, " : ": message base area file, ") +
                     std::to_string(size) + " bytes\n");
  }
  // Both readers only borrow file, which is declared earlier in this function and so outlives
  // them.
  if (definitions) {
    DefinitionReader areas(file, shown);
    list_definitions(areas, size, style, out);
  } else {
    RecordReader records(file, size, shown);
    list_message_bases(records, style, out);
  }
  out.finish();
  return exit_done;
}

// One of the two files of a comparison, read as MBASES.DAT whatever its name.
RecordReader open_compared(const std::string& typed, const ListingStyle& style,
                           const ShowContext& context) {
  const TypedPath path(typed);
  std::string shown = shown_name(typed, style.utf8);
  if (context.files.find(path).is_folder) {
    raise_show_failure(shown + ": a folder; --compare takes two MBASES.DAT files (try --help)");
  }
  // if_missing keeps its default, fail, so a missing file is trouble here and does not compare as
  // one without records.
  return RecordReader(context.files, path, std::move(shown));
}

// The result of compare_message_bases becomes the exit status.
int show_comparison(const ShowRequest& request, const ListingStyle& style,
                    const ShowContext& context, ShowOutput& out) {
  // Bound outside the try block because the handler needs both names too.
  const std::string& old_name = request.operands[0];
  const std::string& new_name = request.operands[1];
  try {
    RecordReader old_records = open_compared(old_name, style, context);
    RecordReader new_records = open_compared(new_name, style, context);
    return compare_message_bases({old_records, old_name}, {new_records, new_name}, style, out);
  } catch (const ShowFailure& failure) {
    // For JSON the failure also becomes part of the output; the rethrow still lets run_show set
    // the status and the error text.
    if (style.json) append_comparison_trouble(failure.text, old_name, new_name, out);
    throw;
  }
}

int show(const ShowRequest& request, const ShowContext& context, ShowOutput& out) {
  const bool utf8 = request.charset == Charset::of_locale ? context.locale_is_utf8
                                                          : request.charset == Charset::utf8;
  ListingStyle style{utf8, request.json, request.long_form};
  // JSON Lines stay UTF-8 with LF line ends on every host, as JSON requires.
  if (!request.json) {
    // True only for an explicit --utf8: UTF-8 that comes from the locale passes false here,
    // although style.utf8 is true.
    context.output.write_text_for_people(request.charset == Charset::utf8);
    // The three bytes are the ellipsis character, U+2026, in UTF-8. The question is put after the
    // output was set up by the line above; for JSON it is not put at all.
    style.shows_ellipsis = context.output.output_shows("\xE2\x80\xA6");
  }
  switch (request.mode) {
    case ShowMode::help:
      out.text() += show_usage;
      out.finish();
      return exit_done;
    case ShowMode::version:
      out.text() += show_version;
      out.finish();
      return exit_done;
    case ShowMode::listing:
      return show_listing(request, style, context, out);
    case ShowMode::compare:
      return show_comparison(request, style, context, out);
    case ShowMode::preview:
      // Handled after the switch, so that every way through the function ends in a return.
      break;
  }
  // The folders as a run reads them from its command tail: as typed.
  return preview_conversion(request.typed_operands[0], request.typed_operands[1], style,
                            context.files, out);
}

}  // namespace

ShowEnd run_show(const std::vector<std::string>& arguments, const ShowContext& context,
                 const std::vector<std::string>& typed) {
  // Declared outside the try block so that both handlers can reach it.
  ShowOutput out(context.output);
  // Error lines are for people, whatever standard output gets.
  context.output.write_errors_for_people(false);
  try {
    const ShowRequest request = parse_show_command_line(arguments, typed);
    // The charset is known only once the line has been parsed, so a mistake in the line itself is
    // still reported under the setting made above.
    if (request.charset == Charset::utf8) context.output.write_errors_for_people(true);
    return {show(request, context, out), {}};
  } catch (const ShowFailure& failure) {
    out.abandon();
    std::string errors = "tolka-show: " + failure.text + "\n";
    // A line without operands comes here with the flag set: "missing operand FILE" is then
    // followed by the whole usage text.
    if (failure.with_usage) errors += show_usage;
    return {exit_trouble, std::move(errors)};
  } catch (const std::bad_alloc&) {
    // Running out of memory is no ShowFailure and needs its own handler; the message is a fixed
    // text.
    out.abandon();
    return {exit_trouble, "tolka-show: Out of memory\n"};
  }
}

}  // namespace tolka::show
