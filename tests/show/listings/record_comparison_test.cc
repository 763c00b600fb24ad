// Two message base files compared: which records differ and in which
// fields, records that one file holds and the other not, files that end
// inside a record, and trouble with either file.
#include <gtest/gtest.h>

#include "show/show_fixtures.h"
#include "support/faulty_file_system.h"

namespace tolka::show {
namespace {

using fixtures::AdfArea;
using testing::MemoryFileSystem;

// None is passthru, so areas and records have the same numbers here: record 3 is area 3.
const std::vector<AdfArea> areas = {
    {"FIDONEWS", 'A', false, "C:\\MAIL\\FIDONEWS\\", "Weekly news"},
    {"LOCAL", 'C', false, "D:\\LOCAL\\", "Our own"},
    {"NET.MAIL", 'B', false, "C:\\NET\\MAIL\\", ""},
};

// Each call has a file system of its own. Besides returning the result it checks that the
// comparison closes both files and neither writes nor creates one, so a test that goes through
// here checks this too.
ShowRun compared(const std::string& old_bytes, const std::string& new_bytes,
                 std::vector<std::string> options) {
  MemoryFileSystem files;
  files.files["OLD"] = old_bytes;
  files.files["NEW"] = new_bytes;
  // The names are lower case though the files are stored in upper case; the output repeats them as
  // given.
  options.insert(options.end(), {"--compare", "old", "new"});
  const ShowRun run = run_show_on(files, options);
  EXPECT_EQ(files.open_handles(), 0);
  EXPECT_EQ(files.writes + files.creates, 0);
  return run;
}

// Of each JSON line, the members from "only_in" (a record) or "old_records"
// (the summary) on.
std::vector<std::string> json_tails(const std::string& output) {
  std::vector<std::string> tails;
  for (const std::string& line : lines_of(output)) {
    // The closing quote in the search text matters: the summary also has only_in_old and
    // only_in_new, which must not match. A line with neither member is kept from its start.
    std::size_t start = line.find("\"only_in\"");
    if (start == std::string::npos) start = line.find("\"old_records\"");
    tails.push_back(line.substr(start == std::string::npos ? 0 : start));
    if (!tails.back().empty()) tails.back().pop_back();  // the closing brace
  }
  return tails;
}

TEST(Comparison, ShowsEveryRecordWithItsNameInBothFiles) {
  std::string renamed = converted(areas).substr(0, 2 * 272);
  // Byte 0 of the record is the length of the name, so byte 1 is the L of LOCAL. The short name
  // keeps its L, and the changes column names just the one field.
  renamed[272 + 1] = 'V';  // record 2: VOCAL
  const ShowRun run = compared(renamed, converted(areas), {"--ascii"});
  EXPECT_EQ(run.exit_status, 1) << run.errors;
  // Two records against three: record 1 is the same, 2 differs and 3 has no partner, which counts
  // apart from the ones that differ.
  EXPECT_EQ(run.output,
            "Old: old, 2 records.\n"
            "New: new, 3 records.\n"
            "\n"
            "Record  Old                       New                       Changes\n"
            "     1  FIDONEWS                  FIDONEWS                  none\n"
            "     2  VOCAL                     LOCAL                     name\n"
            "     3                            NET.MAIL                  only in the new file\n"
            "\n"
            "1 record differs, 1 is the same, 0 only in the old file, 1 only in the new.\n");
  EXPECT_EQ(run.errors, "");
}

TEST(Comparison, TellsTheFieldsThatDifferAndTheRecordsOfOneFileOnly) {
  const std::string file = converted(areas);
  // A new group letter touches two fields: the group index, 1 for B and 25 for Z, and condition 1,
  // whose text ends in the letter.
  const std::string regrouped =
      converted({areas[0], areas[1], {"NET.MAIL", 'Z', false, "C:\\NET\\MAIL\\", ""}});
  const std::string same = "\"only_in\":null,\"changes\":false,\"changed_fields\":[]";
  struct Case {
    std::string what;
    std::string old_bytes, new_bytes;
    int exit_status;
    std::vector<std::string> tails;  // see json_tails
  };
  // Status 0 means no difference, 1 at least one, be it in a field or a record without a partner.
  // Such a record lists its sixteen fields as changed but counts under only_in_old, so "one fewer"
  // has differ 0. The 600 bytes of "the same part" are two records and 56 bytes. In "a shorter
  // part" the name, short name and path take 41 + 9 + 41 = 91 bytes, so byte 100 falls into
  // condition 1.
  const Case cases[] = {
      {"the same",
       file,
       file,
       0,
       {same, same, same,
        "\"old_records\":3,\"new_records\":3,\"differ\":0,\"same\":3,\"only_in_old\":0,"
        "\"only_in_new\":0"}},
      {"a group",
       file,
       regrouped,
       1,
       {same, same,
        "\"only_in\":null,\"changes\":true,\"changed_fields\":[\"condition_1\",\"group_index\"]",
        "\"old_records\":3,\"new_records\":3,\"differ\":1,\"same\":2,\"only_in_old\":0,"
        "\"only_in_new\":0"}},
      {"one fewer",
       file,
       file.substr(0, 272),
       1,
       {same,
        "\"only_in\":\"old\",\"changes\":true,\"changed_fields\":[\"area_name\",\"short_name\","
        "\"message_path\",\"condition_1\",\"condition_2\",\"condition_3\",\"condition_4\","
        "\"preset_word_1\",\"unused_1\",\"preset_flags\",\"preset_word_2\",\"extra_text\","
        "\"preset_bytes\",\"group_index\",\"area_number\",\"unused_2\"]",
        "\"only_in\":\"old\",\"changes\":true,\"changed_fields\":[\"area_name\",\"short_name\","
        "\"message_path\",\"condition_1\",\"condition_2\",\"condition_3\",\"condition_4\","
        "\"preset_word_1\",\"unused_1\",\"preset_flags\",\"preset_word_2\",\"extra_text\","
        "\"preset_bytes\",\"group_index\",\"area_number\",\"unused_2\"]",
        "\"old_records\":3,\"new_records\":1,\"differ\":0,\"same\":1,\"only_in_old\":2,"
        "\"only_in_new\":0"}},
      // Both end inside record 3 at the same byte: the bytes they hold agree.
      {"the same part",
       file.substr(0, 600),
       file.substr(0, 600),
       0,
       {same, same, same,
        "\"old_records\":3,\"new_records\":3,\"differ\":0,\"same\":3,\"only_in_old\":0,"
        "\"only_in_new\":0"}},
      // A byte one file holds and the other lacks differs: record 3's first
      // 100 bytes reach into condition 1.
      {"a shorter part",
       file,
       file.substr(0, 2 * 272 + 100),
       1,
       {same, same,
        "\"only_in\":null,\"changes\":true,\"changed_fields\":[\"condition_1\",\"condition_2\","
        "\"condition_3\",\"condition_4\",\"preset_word_1\",\"unused_1\",\"preset_flags\","
        "\"preset_word_2\",\"extra_text\",\"preset_bytes\",\"group_index\",\"area_number\","
        "\"unused_2\"]",
        "\"old_records\":3,\"new_records\":3,\"differ\":1,\"same\":2,\"only_in_old\":0,"
        "\"only_in_new\":0"}},
      {"both empty",
       "",
       "",
       0,
       {"\"old_records\":0,\"new_records\":0,\"differ\":0,\"same\":0,\"only_in_old\":0,"
        "\"only_in_new\":0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShowRun run = compared(c.old_bytes, c.new_bytes, {"--json"});
    EXPECT_EQ(run.exit_status, c.exit_status) << run.errors;
    EXPECT_EQ(json_tails(run.output), c.tails) << run.output;
    // The table agrees on the outcome.
    EXPECT_EQ(compared(c.old_bytes, c.new_bytes, {}).exit_status, c.exit_status);
  }
  const ShowRun both_empty = compared("", "", {});
  // Without records the heading is left out, and the blank line is followed directly by the
  // totals.
  EXPECT_EQ(both_empty.output,
            "Old: old, 0 records.\nNew: new, 0 records.\n\n0 records differ, 0 are the same, 0 "
            "only in the old file, 0 only in the new.\n");
}

TEST(Comparison, TroubleWithEitherFileIsStatus2AndNamesIt) {
  MemoryFileSystem files;
  // A record takes 272 bytes, so these files are long enough to be read in more than one piece,
  // which the read fault below depends on. Old and new are equal: without the fault the status
  // would be 0.
  files.files["OLD"] = converted(fixtures::numbered_areas(1000));
  files.files["NEW"] = files.files["OLD"];
  files.folders.insert("DATA");
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Standard output is empty even when the old file is fine: trouble with opening either file
  // comes up before the first line is written.
  const Case cases[] = {
      {{"--compare", "missing", "new"}, "tolka-show: missing: File not found\n"},
      {{"--compare", "old", "missing"}, "tolka-show: missing: File not found\n"},
      {{"--compare", "old", "data"},
       "tolka-show: data: a folder; --compare takes two MBASES.DAT files (try --help)\n"},
  };
  for (const Case& c : cases) {
    const ShowRun run = run_show_on(files, c.arguments);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.error);
  }
  // The new file cannot be read part of the way (its second piece, the
  // fourth read): what was compared before stays on standard output, and in
  // JSON a summary tells the trouble.
  for (const bool json : {false, true}) {
    // A new wrapper for each pass starts the count of reads afresh. The reads take turns, old,
    // new, old, new, so the fourth is the new file's second.
    testing::FaultyFileSystem faulty(files,
                                     {testing::FileCall::read, 4, ErrorCode::device_io_error});
    std::vector<std::string> arguments = {"--compare", "old", "new"};
    if (json) arguments.push_back("--json");
    const ShowRun run = run_show_on(faulty, arguments);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.errors, "tolka-show: new: Device I/O error\n");
    const std::vector<std::string> lines = lines_of(run.output);
    ASSERT_FALSE(lines.empty());
    if (json) {
      EXPECT_EQ(lines.back(),
                "{\"kind\":\"summary\",\"outcome\":\"trouble\",\"error\":\"new: Device I/O "
                "error\",\"old_file\":\"old\",\"new_file\":\"new\"}");
    } else {
      // No totals line: the comparison stopped partway, so its counts would be incomplete.
      EXPECT_EQ(run.output.find("records differ"), std::string::npos) << run.output;
    }
  }
  // Checked once for the runs above, the failed ones included: files must be closed on the error
  // paths too.
  EXPECT_EQ(files.open_handles(), 0);
}

}  // namespace
}  // namespace tolka::show
