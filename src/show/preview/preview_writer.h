// The preview's output, one area at a time: as a table (the files, the
// counts, a row per area and per record kept, a closing line) or as JSON
// Lines ending with a summary object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "show/output/field_changes.h"
#include "show/output/json_line.h"
#include "show/output/show_output.h"
#include "show/output/table_layout.h"
#include "show/reading/record_reader.h"

namespace tolka::show {

// What a run would do to MBASES.DAT, summed over the areas.
struct Tally {
  std::uint64_t changed = 0;
  std::uint64_t unchanged = 0;
  std::uint64_t kept_after = 0;
  bool creates_file = false;
  // Where DBRIDGE.ADF ends inside a record: its number and the bytes of it
  // the file holds (the rest reads as 0); 0 when it ends with a whole one.
  std::uint64_t partial_record = 0;
  std::uint64_t partial_bytes = 0;
};

// The two files of a run: their paths, and the host's names for them.
struct RunFiles {
  TypedPath adf;
  std::string adf_host;
  TypedPath mbases;
  std::string mbases_host;
};

// The four file members of the summary; all null without files.
void append_file_members(JsonLine& line, const RunFiles* files);

// "changes" or "no_change".
const char* outcome_of(const Tally& tally);

class PreviewWriter {
 public:
  // records: the most a record number can be, written or kept.
  PreviewWriter(const ListingStyle& style, std::int32_t areas, std::uint64_t records,
                std::string& out);

  // What the two files hold now, and the table's heading.
  void heading(std::int32_t areas, const RecordReader& current);

  // Area n written as the given record: current is what the file holds
  // there now (is_new: not a byte of it yet), changes the fields in which
  // after_run differs from it.
  void written(std::int32_t n, std::int32_t record, const MessageBaseRecord& current, bool is_new,
               const MessageBaseRecord& after_run, const FieldChanges& changes);

  void skipped(std::int32_t n, const EchomailAreaRecord& skipped_area);

  // With no area a run never opens MBASES.DAT: every record it holds is
  // kept, however many that is.
  void summary(std::int32_t areas, const Tally& tally, const RunFiles& files);

  // A record after the last one a run writes: the run leaves it as it is.
  void kept(std::uint64_t record, const MessageBaseRecord& current);

 private:
  const ListingStyle& style_;
  std::string& out_;
  TableLayout layout_;
};

}  // namespace tolka::show
