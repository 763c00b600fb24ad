// The preview's output, one area at a time: as a table (the files, the
// counts, a row per area and per record kept, a closing line) or as JSON
// Lines ending with a summary object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "show/json_line.h"
#include "show/record_reader.h"
#include "show/show_output.h"
#include "show/table_layout.h"

namespace tolka::show {

// How record n of MBASES.DAT compares with what a run would write there.
struct RecordChange {
  bool is_new = false;  // no byte of it in the file yet
  bool changes = false;
  std::vector<std::string_view> fields;  // labels, or member names for JSON
};

// Fills change with how current, the record in the file (of which the file
// holds bytes_in_file bytes), compares with after_run, the record a run
// writes there.
void compare(const MessageBaseRecord& current, std::size_t bytes_in_file,
             const MessageBaseRecord& after_run, bool json, RecordChange& change);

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

  void written(std::int32_t n, std::int32_t record, const MessageBaseRecord& current,
               const MessageBaseRecord& after_run, const RecordChange& change);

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
