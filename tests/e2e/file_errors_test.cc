// The real program given bad folders and files: each ends with its error
// report, at the step that failed, and exit status 255.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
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
      // No open waits: a FIFO without its other end fails at once.
      {"definition file is a FIFO",
       [](const fs::path& root) {
         fs::create_directory(root / "adf");
         mkfifo((root / "adf" / "DBRIDGE.ADF").c_str(), 0600);
         return std::vector<std::string>{(root / "adf").string(), root.string()};
       },
       "Path/File access error", "02A6", true},
      {"message base file is a FIFO",
       [](const fs::path& root) {
         mkfifo((root / "MBASES.DAT").c_str(), 0600);
         return std::vector<std::string>{definitions(root), root.string()};
       },
       "Path/File access error", "04E2", true},
      {"drive letters",
       [](const fs::path&) {
         return std::vector<std::string>{"C:\\DB", "C:\\RG"};
       },
       "Device unavailable", "02A6", true},
  };
  for (const BadFiles& c : cases) {
    if (c.posix_host && testing_another_build()) continue;
    TempDir root;
    const auto run = testing::RunningProgram(c.setup(root.path())).wait(std::chrono::seconds(60));
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.exit_status, 255) << c.what;
    EXPECT_TRUE(ends_with_report(run.output, c.message, c.step)) << c.what << ": " << run.output;
    EXPECT_FALSE(fs::exists(root / "adf" / "MBASES.DAT")) << c.what;
  }
}

// The null device reads as an empty definition file: nothing to convert.
TEST(FileErrors, NullDeviceIsAnEmptyDefinitionFile) {
  if (testing_another_build()) GTEST_SKIP() << "a POSIX device";
  TempDir root;
  fs::create_directory(root / "adf");
  fs::create_symlink("/dev/null", root / "adf" / "DBRIDGE.ADF");
  const auto run = testing::run_tolka({(root / "adf").string(), root.path().string()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(run.output.ends_with("Done!\r\n\r\n"));
  EXPECT_FALSE(fs::exists(root / "MBASES.DAT"));
}

// Folders whose names differ only in case: the folders named are the ones
// used, and a folder that may be entered but not listed takes names as
// typed (run as an unprivileged user, as root may list any folder).
TEST(FileErrors, FoldersAreTheOnesTyped) {
  if (testing_another_build()) GTEST_SKIP() << "case-blind names on Windows";
  TempDir root;
  for (const char* folder : {"adf", "ADF", "Data", "DATA", "home"})
    fs::create_directory(root / folder);
  write_file(root / "adf" / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(2)));
  write_file(root / "ADF" / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(5)));
  fs::create_directories(root / "home" / "Sysop" / "adf");
  fs::create_directories(root / "home" / "Sysop" / "rg");
  write_file(root / "home" / "Sysop" / "adf" / "DBRIDGE.ADF",
             fixtures::adf_file(fixtures::numbered_areas(3)));
  const auto enter_only = fs::perms::owner_all | fs::perms::others_exec;
  fs::permissions(root.path(), enter_only);
  fs::permissions(root / "home", enter_only);
  fs::permissions(root / "home" / "Sysop", enter_only);
  fs::permissions(root / "home" / "Sysop" / "adf", enter_only | fs::perms::others_read);
  fs::permissions(root / "home" / "Sysop" / "rg", enter_only | fs::perms::others_write);

  const auto twins = testing::RunningProgram({"adf", "Data"}, "", root.path()).wait();
  EXPECT_EQ(twins.exit_status, 0) << twins.output;
  EXPECT_EQ(fs::file_size(root / "Data" / "MBASES.DAT"), 2u * 272);
  EXPECT_FALSE(fs::exists(root / "DATA" / "MBASES.DAT"));

  const std::string sysop = (root / "home" / "Sysop").string();
  const auto unlisted = testing::RunningProgram({sysop + "/adf", sysop + "/rg"}, "",
                                                fs::current_path(), {.as_nobody = true})
                            .wait();
  EXPECT_EQ(unlisted.exit_status, 0) << unlisted.output;
  EXPECT_EQ(fs::file_size(root / "home" / "Sysop" / "rg" / "MBASES.DAT"), 3u * 272);
}

}  // namespace
}  // namespace tolka
