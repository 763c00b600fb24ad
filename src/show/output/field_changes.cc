/*
 * Compares two records field by field and keeps the table positions of those that differ, which
 * the append functions then turn into labels or JSON names. The positions index
 * message_base::fields, so reordering that table changes the order of the output too.
 */
#include "show/output/field_changes.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace tolka::show {
namespace {

// How many bytes of the field lie within the bytes_in_file of its record.
std::size_t bytes_held(const RecordField& field, std::size_t bytes_in_file) {
  // At offset 10 and width 5, a record of 12 bytes holds 2 bytes of the field. Testing the offset
  // first keeps the unsigned subtraction from wrapping.
  return bytes_in_file <= field.offset ? 0 : std::min(field.width, bytes_in_file - field.offset);
}

}  // namespace

void find_field_changes(const MessageBaseRecord& a, std::size_t bytes_a, const MessageBaseRecord& b,
                        std::size_t bytes_b, FieldChanges& changes) {
  changes.clear();
  for (std::size_t i = 0; i < std::size(message_base::fields); ++i) {
    const RecordField& field = message_base::fields[i];
    const std::size_t held = bytes_held(field, bytes_a);
    const auto in_a = a.field(field).first(held), in_b = b.field(field).first(held);
    // Both views were cut to the count for a, so the bytes decide only when b holds equally many.
    if (held != bytes_held(field, bytes_b) || !std::equal(in_a.begin(), in_a.end(), in_b.begin())) {
      changes.push_back(i);
    }
  }
}

void append_changes_cell(const FieldChanges& changes, std::string& cell) {
  if (changes.empty()) {
    cell += "none";
    return;
  }
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (i > 0) cell += ", ";
    cell += message_base::fields[changes[i]].label;
  }
}

void append_changes_members(const FieldChanges& changes, JsonLine& line) {
  line.boolean("changes", !changes.empty());
  std::array<std::string_view, std::size(message_base::fields)> names;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    names[i] = message_base::fields[changes[i]].json_name;
  }
  line.texts("changed_fields", std::span<const std::string_view>(names.data(), changes.size()));
}

}  // namespace tolka::show
