// Two message base files (MBASES.DAT) compared record by record, as a table
// or as JSON Lines ending with a summary: each record with its name in the
// old file and in the new one and the fields that differ; a record that
// only one file holds is listed as such. Both files are read one record at
// a time, so memory stays the same for files of any size.
#pragma once

#include <string_view>
#include <vector>

#include "files/message_base_record.h"
#include "show/output/show_output.h"
#include "show/reading/record_reader.h"

namespace tolka::show {

// A file to compare, open, and its name as the user typed it.
struct ComparedFile {
  RecordReader& records;
  std::string_view typed_name;
};

// Gives exit_changes when the files differ in any byte, else exit_done.
// Trouble ends through raise_show_failure.
int compare_message_bases(const ComparedFile& old_file, const ComparedFile& new_file,
                          const ListingStyle& style, ShowOutput& out);

// The JSON summary of a comparison that ended in trouble, so that a script
// reading only standard output sees the outcome.
void append_comparison_trouble(std::string_view error, std::string_view old_name,
                               std::string_view new_name, ShowOutput& out);

}  // namespace tolka::show
