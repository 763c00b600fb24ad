// Which fields of two message base records differ, decided once for the
// preview and the comparison alike, as positions in message_base::fields;
// each output names them its own way (labels in a table, member names in
// JSON).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/message_base_record.h"
#include "show/output/json_line.h"

namespace tolka::show {

// Positions in message_base::fields, in record order.
using FieldChanges = std::vector<std::size_t>;

// The fields in which record a differs from record b, of which their files
// hold bytes_a and bytes_b bytes: a byte that one file holds and the other
// lacks differs.
void find_field_changes(const MessageBaseRecord& a, std::size_t bytes_a, const MessageBaseRecord& b,
                        std::size_t bytes_b, FieldChanges& changes);

// The table's cell for them: the labels, joined by ", ", or "none".
void append_changes_cell(const FieldChanges& changes, std::string& cell);

// The JSON members for them: "changes" (whether any field differs) and
// "changed_fields" (their member names).
void append_changes_members(const FieldChanges& changes, JsonLine& line);

}  // namespace tolka::show
