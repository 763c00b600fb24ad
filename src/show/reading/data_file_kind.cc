/*
 * Judges a data file's kind from the path text and a byte count the caller passes in, without
 * opening anything; the size counts only when the last part of the path is neither known name.
 */
#include "show/reading/data_file_kind.h"

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "platform/ascii_case.h"

namespace tolka::show {
namespace {

DataFileKind kind_by_name(std::string_view path) {
  // Without a separator the whole path is the name; a path that ends in one leaves an empty name,
  // which matches neither and falls to the size.
  const std::size_t separator = path.find_last_of("\\/");
  const std::string_view name =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  if (equal_ignoring_case(name, "DBRIDGE.ADF")) return DataFileKind::definitions;
  if (equal_ignoring_case(name, "MBASES.DAT")) return DataFileKind::message_bases;
  return DataFileKind::unknown;
}

DataFileKind kind_by_size(std::uint64_t size) {
  // An empty file, or one that is a whole number of both, tells nothing.
  const bool definitions = size % echomail_area::record_size == 0;
  const bool message_bases = size % message_base::record_size == 0;
  // Equal flags also mean a size that fits neither record length, so only an exact fit for one
  // kind gets further.
  if (definitions == message_bases) return DataFileKind::unknown;
  return definitions ? DataFileKind::definitions : DataFileKind::message_bases;
}

}  // namespace

DataFileKind data_file_kind(std::string_view path, std::uint64_t size) {
  const DataFileKind named = kind_by_name(path);
  return named != DataFileKind::unknown ? named : kind_by_size(size);
}

}  // namespace tolka::show
