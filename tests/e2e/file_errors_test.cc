// The real program given bad folders and files: each ends with its error
// report, at the step that failed, and exit status 255.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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
  // The case depends on this POSIX host's names and devices, not on the
  // program's own logic: it runs only against the program this build made.
  bool posix_host = false;
};

// Whether the program under test is another build (e.g. tolka.exe under an
// emulator) rather than the one made here.
bool testing_another_build() {
  for (const char* name : {"TOLKA_PROGRAM", "TOLKA_EMULATOR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) return true;
  }
  return false;
}

// A definition folder holding two areas.
std::string definitions(const fs::path& root) {
  fs::create_directory(root / "adf");
  write_file(root / "adf" / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(2)));
  return (root / "adf").string();
}

// Whether output ends with the report of message at step, from any load
// segment: CR LF, message, " in module TOLKA    at address SSSS:step", CR LF.
bool ends_with_report(const std::string& output, const std::string& message,
                      const std::string& step) {
  const std::string head = "\r\n" + message + " in module TOLKA    at address ";
  const std::string tail = ":" + step + "\r\n";
  const std::size_t size = head.size() + 4 + tail.size();
  if (output.size() < size) return false;
  const std::string report = output.substr(output.size() - size);
  const std::string segment = report.substr(head.size(), 4);
  return report.starts_with(head) && report.ends_with(tail) &&
         segment.find_first_not_of("0123456789ABCDEF") == std::string::npos;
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
       "Disk full", "05B7", true},
      {"folder name over the host's limit",
       [](const fs::path& root) {
         return std::vector<std::string>{definitions(root),
                                         (root / std::string(300, 'r')).string()};
       },
       "Bad file name", "04E2", true},
      {"drive letters",
       [](const fs::path&) {
         return std::vector<std::string>{"C:\\DB", "C:\\RG"};
       },
       "Device unavailable", "02A6", true},
  };
  for (const BadFiles& c : cases) {
    if (c.posix_host && testing_another_build()) continue;
    TempDir root;
    const auto run = testing::run_tolka(c.setup(root.path()));
    EXPECT_EQ(run.exit_status, 255) << c.what;
    EXPECT_TRUE(ends_with_report(run.output, c.message, c.step)) << c.what << ": " << run.output;
    EXPECT_FALSE(fs::exists(root / "adf" / "MBASES.DAT")) << c.what;
  }
}

}  // namespace
}  // namespace tolka
