/*
 * Compares two message base files by record number and writes one row or JSON line per number,
 * then a summary. compare_message_bases drives it: it reads the same number from both files, has
 * the differences found, counts the outcome and passes everything to ComparisonWriter, which only
 * formats into the text of out. A byte count of 0 marks a record that a file does not hold, and
 * both the counting and the formatting rely on that mark. Records are matched by position, so one
 * inserted in the middle makes the later ones compare against their shifted neighbours.
 */
#include "show/listings/record_comparison.h"

#include <algorithm>

#include "convert/text_fields.h"
#include "files/record_position.h"
#include "show/output/field_changes.h"
#include "show/output/field_display.h"
#include "show/output/json_line.h"
#include "show/output/prose_lines.h"
#include "show/output/record_problems.h"
#include "show/output/show_failure.h"
#include "show/output/table_layout.h"
#include "show/output/trouble_summary.h"

namespace tolka::show {
namespace {

// Both texts are 20 characters long, so the size of one can stand for either when the table is
// fitted. If one grows, the longer has to be passed to table_fit.
constexpr std::string_view only_in_old = "only in the old file";
constexpr std::string_view only_in_new = "only in the new file";

// Each record number adds to exactly one of the four, so together they make up the larger of the
// two record counts.
struct Counts {
  std::uint64_t differ = 0;
  std::uint64_t same = 0;
  std::uint64_t only_old = 0;
  std::uint64_t only_new = 0;
  bool any_difference() const { return differ + only_old + only_new > 0; }
};

// Formats one comparison: heading first, then record for each number, then summary. It appends to
// the string and leaves sending to the caller. The style and the string are held by reference and
// must outlive it.
class ComparisonWriter {
 public:
  // The number column is as wide as the largest record number: 120 records need 3. A name column
  // is one less than its field, whose first byte holds the length.
  ComparisonWriter(const ListingStyle& style, std::uint64_t records, std::string& out)
      : style_(style),
        out_(out),
        layout_({{"Record", std::to_string(records).size(), Align::right},
                 {"Old", message_base::area_name.width - 1, Align::left, true},
                 {"New", message_base::area_name.width - 1, Align::left, true},
                 {"Changes"}},
                table_fit(style, only_in_new.size())) {}

  void heading(const ComparedFile& old_file, const ComparedFile& new_file) {
    if (style_.json) return;
    for (const ComparedFile* file : {&old_file, &new_file}) {
      const std::uint64_t size = file->records.size();
      append_prose(out_,
                   (file == &old_file ? "Old: " : "New: ") +
                       shown_name(file->typed_name, style_.utf8) + ", " +
                       counted(records_in(size, message_base::record_size), "record", "records") +
                       ".\n" + partial_record_note(size, message_base::record_size));
    }
    // One file with records is enough for rows to follow; with two empty files the heading is left
    // out.
    if (old_file.records.size() > 0 || new_file.records.size() > 0) {
      out_ += '\n';
      layout_.append_heading(out_);
    }
  }

  // One record; a file that does not hold it has 0 bytes of it.
  void record(std::uint64_t n, const MessageBaseRecord& old_record, std::size_t old_bytes,
              const MessageBaseRecord& new_record, std::size_t new_bytes,
              const FieldChanges& changes) {
    const auto old_name = old_record.field(message_base::area_name);
    const auto new_name = new_record.field(message_base::area_name);
    if (style_.json) {
      JsonLine line(out_);
      line.text("kind", "record");
      line.number("record", n);
      name_member(line, "old_name", old_name, old_bytes);
      name_member(line, "new_name", new_name, new_bytes);
      // The byte count decides, not the name, because a record that exists can have an empty name.
      // The changes members are written in both cases, so JSON lines keep them even for a record
      // found in one file.
      if (old_bytes == 0 || new_bytes == 0) {
        line.text("only_in", old_bytes == 0 ? "new" : "old");
      } else {
        line.null("only_in");
      }
      append_changes_members(changes, line);
      line.end();
      return;
    }
    TableLine line(layout_, out_);
    line.cell(std::to_string(n));
    name_cell(line, old_name, old_bytes);
    name_cell(line, new_name, new_bytes);
    // The cell is filled in place and must be closed by end_cell before the line ends. For a
    // record in only one file the wording replaces the list of changes.
    std::string& cell = line.begin_cell();
    if (old_bytes == 0) {
      cell += only_in_new;
    } else if (new_bytes == 0) {
      cell += only_in_old;
    } else {
      append_changes_cell(changes, cell);
    }
    line.end_cell();
    line.end();
  }

  // The outcome comes from the same any_difference as the exit status, so the two cannot disagree.
  // File names use UTF-8 here in JSON, whatever style_.utf8 says.
  void summary(const Counts& counts, const ComparedFile& old_file, const ComparedFile& new_file) {
    if (style_.json) {
      JsonLine line(out_);
      line.text("kind", "summary");
      line.text("outcome", counts.any_difference() ? "changes" : "no_change");
      line.null("error");
      line.text("old_file", shown_name(old_file.typed_name, true));
      line.text("new_file", shown_name(new_file.typed_name, true));
      line.number("old_records", records_in(old_file.records.size(), message_base::record_size));
      line.number("new_records", records_in(new_file.records.size(), message_base::record_size));
      line.number("differ", counts.differ);
      line.number("same", counts.same);
      line.number("only_in_old", counts.only_old);
      line.number("only_in_new", counts.only_new);
      line.end();
      return;
    }
    append_prose(out_, '\n' + counted(counts.differ, "record differs", "records differ") + ", " +
                           std::to_string(counts.same) +
                           (counts.same == 1 ? " is the same, " : " are the same, ") +
                           std::to_string(counts.only_old) + " only in the old file, " +
                           std::to_string(counts.only_new) + " only in the new.\n");
  }

 private:
  void name_member(JsonLine& line, std::string_view name, std::span<const std::uint8_t> field,
                   std::size_t bytes_in_file) {
    // Null means the file has no such record; an empty text means the record is there with an
    // empty name.
    if (bytes_in_file == 0) return line.null(name);
    line.dos_text(name, text_of(field));
  }

  void name_cell(TableLine& line, std::span<const std::uint8_t> field, std::size_t bytes_in_file) {
    // The empty cell still has to be written, or the following cells would move one column to the
    // left.
    if (bytes_in_file == 0) return line.cell("");
    append_shown_text(line.begin_cell(), field, style_.utf8);
    line.end_cell();
  }

  const ListingStyle& style_;
  std::string& out_;
  TableLayout layout_;
};

}  // namespace

int compare_message_bases(const ComparedFile& old_file, const ComparedFile& new_file,
                          const ListingStyle& style, ShowOutput& out) {
  const std::uint64_t old_records = records_in(old_file.records.size(), message_base::record_size);
  const std::uint64_t new_records = records_in(new_file.records.size(), message_base::record_size);
  const std::uint64_t records = std::max(old_records, new_records);
  ComparisonWriter writer(style, records, out.text());
  writer.heading(old_file, new_file);
  out.send();
  MessageBaseRecord old_record, new_record;
  FieldChanges changes;
  Counts counts;
  for (std::uint64_t n = 1; n <= records; ++n) {
    // Past the end of the shorter file nothing is read: with 3 old and 5 new records, numbers 4
    // and 5 give 0 old bytes.
    const std::size_t old_bytes = n <= old_records ? old_file.records.read(n, old_record.bytes) : 0;
    const std::size_t new_bytes = n <= new_records ? new_file.records.read(n, new_record.bytes) : 0;
    // The record objects are reused, so a missing record would otherwise still hold the bytes of
    // an earlier one, and those would be compared.
    if (old_bytes == 0) old_record = {};
    if (new_bytes == 0) new_record = {};
    find_field_changes(old_record, old_bytes, new_record, new_bytes, changes);
    if (old_bytes == 0) {
      ++counts.only_new;
    } else if (new_bytes == 0) {
      ++counts.only_old;
    } else {
      // The choice yields the counter itself, so the increment lands on same or on differ.
      ++(changes.empty() ? counts.same : counts.differ);
    }
    writer.record(n, old_record, old_bytes, new_record, new_bytes, changes);
    out.send();
  }
  writer.summary(counts, old_file, new_file);
  out.finish();
  return counts.any_difference() ? exit_changes : exit_done;
}

void append_comparison_trouble(std::string_view error, std::string_view old_name,
                               std::string_view new_name, ShowOutput& out) {
  send_trouble_summary(
      error,
      [&](JsonLine& line) {
        for (const auto& [member, name] :
             {std::pair{"old_file", old_name}, {"new_file", new_name}}) {
          // An empty name is written as null, so both members are present even when a name was not
          // given.
          if (name.empty()) {
            line.null(member);
          } else {
            line.text(member, shown_name(name, true));
          }
        }
      },
      out);
}

}  // namespace tolka::show
