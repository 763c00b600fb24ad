// The tables of tolka-show over the bundled sample, byte for byte against
// the checked-in files of tests/sample (the 80-column tables and the long
// ones), and the 80-column tables over names of 40 characters.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/utf8.h"
#include "show/show_fixtures.h"
#include "support/sample_files.h"

namespace tolka::show {
namespace {

using testing::MemoryFileSystem;

// The sample's two files; beside them an older MBASES.DAT, as a backup
// would hold it: record 4 had another name, and record 9 was not yet there.
MemoryFileSystem sample_files() {
  MemoryFileSystem files;
  files.files["ADF\\DBRIDGE.ADF"] = testing::source_file("examples/DBRIDGE.ADF");
  const std::string mbases = testing::source_file("tests/sample/MBASES.DAT");
  files.files["RG\\MBASES.DAT"] = mbases;
  std::string old = mbases.substr(0, 8 * 272);
  old.replace(3 * 272 + 1, 8, "DOS.HELP");
  files.files["RG\\MBASES.OLD"] = old;
  return files;
}

TEST(SampleTables, AreTheCheckedInBytes) {
  MemoryFileSystem files = sample_files();
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string file;
  };
  const Case cases[] = {
      {{"--ascii", "adf\\DBRIDGE.ADF"}, 0, "show-adf.txt"},
      {{"--ascii", "--long", "adf\\DBRIDGE.ADF"}, 0, "show-adf-long.txt"},
      {{"--utf8", "rg\\MBASES.DAT"}, 0, "show-mbases.txt"},
      {{"--utf8", "-l", "rg\\MBASES.DAT"}, 0, "show-mbases-long.txt"},
      {{"--ascii", "--preview", "adf", "rg"}, 0, "show-preview.txt"},
      {{"--ascii", "--long", "--preview", "adf", "rg"}, 0, "show-preview-long.txt"},
      {{"--utf8", "--compare", "rg\\MBASES.OLD", "rg\\MBASES.DAT"}, 1, "show-compare.txt"},
      {{"--utf8", "--long", "--compare", "rg\\MBASES.OLD", "rg\\MBASES.DAT"},
       1,
       "show-compare-long.txt"},
  };
  for (const Case& c : cases) {
    const ShowRun run = run_show_on(files, c.arguments);
    EXPECT_EQ(run.exit_status, c.exit_status) << c.file << ": " << run.errors;
    testing::expect_sample_file(c.file, run.output);
  }
}

// Records whose every text fills its field: 40-character names, paths of
// 48 characters, DOS characters outside ASCII among them, and a record
// with problems that make a long note.
std::vector<fixtures::AdfArea> full_areas() {
  std::vector<fixtures::AdfArea> areas;
  for (int i = 1; i <= 12; ++i) {
    const std::string number = std::to_string(100 + i);
    areas.push_back({"AREA." + number + ".\x84\x94\x81" + std::string(29, 'N'), 'A', i % 5 == 0,
                     "C:\\" + std::string(40, 'P') + "\\" + number + "\\", std::string(56, 'x')});
  }
  return areas;
}

TEST(SampleTables, EveryLineFits80ColumnsWithOneTableLinePerRecord) {
  MemoryFileSystem files;
  const std::vector<fixtures::AdfArea> areas = full_areas();
  files.files["ADF\\DBRIDGE.ADF"] = fixtures::adf_file(areas);
  std::string mbases = converted(areas);
  files.files["RG\\MBASES.OLD"] = mbases;
  mbases[41] = 9;  // a length byte larger than its field: a long problem note
  mbases += std::string(2 * 272, 'y');
  files.files["RG\\MBASES.DAT"] = mbases;
  struct Case {
    std::vector<std::string> arguments;
    std::size_t rows;
    std::string cut;  // how the first name shows, cut
  };
  // How the first name shows, cut after n of its 31 N.
  const auto cut = [](bool utf8, std::size_t n) {
    return std::string("AREA.101.") + (utf8 ? "\xC3\xA4\xC3\xB6\xC3\xBC" : "???") +
           std::string(n, 'N') + (utf8 ? "\xE2\x80\xA6" : "~");
  };
  const Case cases[] = {
      {{"--utf8", "adf\\DBRIDGE.ADF"}, 12, cut(true, 9)},
      {{"--ascii", "adf\\DBRIDGE.ADF"}, 12, cut(false, 9)},
      {{"--utf8", "rg\\MBASES.DAT"}, 12, cut(true, 5)},
      {{"--ascii", "rg\\MBASES.DAT"}, 12, cut(false, 5)},
      {{"--utf8", "--preview", "adf", "rg"}, 14, cut(true, 7)},
      {{"--ascii", "--preview", "adf", "rg"}, 14, cut(false, 7)},
      {{"--utf8", "--compare", "rg\\MBASES.OLD", "rg\\MBASES.DAT"}, 12, cut(true, 11)},
      {{"--ascii", "--compare", "rg\\MBASES.OLD", "rg\\MBASES.DAT"}, 12, cut(false, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const ShowRun run = run_show_on(files, c.arguments);
    ASSERT_NE(run.exit_status, 2) << run.errors;
    // The table: from the heading after the first empty line to the next
    // empty line, one line per row.
    const std::vector<std::string> lines = lines_of(run.output);
    const auto heading = std::find(lines.begin(), lines.end(), "") + 1;
    ASSERT_LT(heading, lines.end()) << run.output;
    const auto end = std::find(heading, lines.end(), "");
    EXPECT_EQ(static_cast<std::size_t>(end - heading), c.rows + 1) << run.output;
    // Every line of the output, the table's and the sentences around it.
    for (const std::string& line : lines) {
      EXPECT_LE(utf8_character_count(line), 80u) << line;
    }
    EXPECT_NE(run.output.find(c.cut), std::string::npos) << run.output;
    // The same table in full is wider, and uncut.
    std::vector<std::string> full = c.arguments;
    full.insert(full.begin(), "--long");
    const ShowRun long_run = run_show_on(files, full);
    EXPECT_EQ(lines_of(long_run.output).size(), lines.size());
    EXPECT_EQ(long_run.output.find(c.arguments[0] == "--utf8" ? "\xE2\x80\xA6" : "~"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tolka::show
