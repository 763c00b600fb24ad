// The real program given bad folders and files: each ends with its error
// report, at the step that failed, and exit status 255.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

namespace tolka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

struct BadFiles {
  const char* what;
  // Prepares the root folder and returns the program's two arguments.
  std::function<std::vector<std::string>(const fs::path&)> setup;
  std::string message;
  std::string step;  // second half of the failure location
};

// A definition folder holding two areas.
std::string definitions(const fs::path& root) {
  fs::create_directory(root / "adf");
  write_file(root / "adf" / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(2)));
  return (root / "adf").string();
}

TEST(FileErrors, BadFoldersAndFilesEndWithTheirReport) {
  const BadFiles cases[] = {
      {"definition folder is a file",
       [](const fs::path& root) {
         write_file(root / "plain", "x");
         return std::vector<std::string>{(root / "plain").string(), root.string()};
       },
       "Path not found", "02A6"},
      {"definition file is a folder",
       [](const fs::path& root) {
         fs::create_directories(root / "adf" / "DBRIDGE.ADF");
         return std::vector<std::string>{(root / "adf").string(), root.string()};
       },
       "Path/File access error", "02A6"},
      {"message base folder is a file",
       [](const fs::path& root) {
         write_file(root / "plain", "x");
         return std::vector<std::string>{definitions(root), (root / "plain").string()};
       },
       "Path not found", "04E2"},
      {"message base file is a folder",
       [](const fs::path& root) {
         fs::create_directories(root / "rg" / "mbases.dat");
         return std::vector<std::string>{definitions(root), (root / "rg").string()};
       },
       "Path/File access error", "04E2"},
      {"message base file on a full device",
       [](const fs::path& root) {
         fs::create_symlink("/dev/full", root / "MBASES.DAT");
         return std::vector<std::string>{definitions(root), root.string()};
       },
       "Disk full", "05B7"},
      {"folder name over the host's limit",
       [](const fs::path& root) {
         return std::vector<std::string>{definitions(root),
                                         (root / std::string(300, 'r')).string()};
       },
       "Bad file name", "04E2"},
      {"drive letters",
       [](const fs::path&) {
         return std::vector<std::string>{"C:\\DB", "C:\\RG"};
       },
       "Device unavailable", "02A6"},
  };
  for (const BadFiles& c : cases) {
    TempDir root;
    const auto run = testing::run_tolka(c.setup(root.path()));
    EXPECT_EQ(run.exit_status, 255) << c.what;
    const std::regex report("\r\n" + c.message +
                            " in module TOLKA    at address [0-9A-F]{4}:" + c.step + "\r\n$");
    EXPECT_TRUE(std::regex_search(run.output, report)) << c.what << ": " << run.output;
    EXPECT_FALSE(fs::exists(root / "adf" / "MBASES.DAT")) << c.what;
  }
}

}  // namespace
}  // namespace tolka
