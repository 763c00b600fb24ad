/*
 * Aborts with a message when a property fails, and holds one record against the size and field
 * rules. The size test comes first because the loop behind it indexes the record by field offsets.
 */
#include "message_base_checks.h"

#include <cstdio>
#include <cstdlib>

#include "files/message_base_record.h"

namespace tolka::fuzzing {

void violation(std::string_view what) {
  std::fprintf(stderr, "property violated: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void check_written_record(std::span<const std::uint8_t> record) {
  require(record.size() == message_base::record_size, "a written record is not 272 bytes");
  for (const RecordField& field : message_base::fields) {
    if (field.form == FieldForm::text) {
      // A 9-byte field has 8 characters behind its length byte, so 8 passes and 9 aborts.
      require(record[field.offset] <= field.width - 1, "a length byte exceeds its field");
    }
    if (field.form == FieldForm::unused) {
      for (std::size_t i = field.offset; i < field.end(); ++i) {
        require(record[i] == 0, "a byte the conversion never writes is not 0");
      }
    }
  }
}

}  // namespace tolka::fuzzing
