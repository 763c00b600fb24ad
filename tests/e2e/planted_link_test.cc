// The real programs run as root in a data folder another user (the BBS's,
// here nobody) can write: links that user plants, before the run or in the
// middle of it, towards files only root may write never get written, and
// the preview refuses them too. A root-owned link, the user's own link to
// the user's own file and plain runs keep working. Needs root; skipped
// elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "files/message_base_record.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

#ifndef TOLKA_SHOW_PROGRAM
#error "TOLKA_SHOW_PROGRAM must name the tolka-show under test"
#endif

namespace tolka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProgramRun;
using testing::ProgramStart;
using testing::read_file;
using testing::RunningProgram;
using testing::TempDir;
using testing::write_file;

constexpr uid_t planter = 65534;  // nobody, standing in for the BBS's user
constexpr auto run_deadline = 120s;

// Every file under a folder with its bytes, to see that nothing changed.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_symlink()) {
      contents[entry.path().string()] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      contents[entry.path().string()] = read_file(entry.path());
    } else {
      contents[entry.path().string()] = "(folder)";
    }
  }
  return contents;
}

// A symbolic link that the planter made.
void plant_link(const fs::path& target, const fs::path& link) {
  fs::create_symlink(target, link);
  ASSERT_EQ(::lchown(link.c_str(), planter, planter), 0);
}

std::string report_message(const std::string& output) {
  static const std::regex report(
      "\r\n(.*) in module TOLKA    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
  std::smatch match;
  return std::regex_search(output, match, report) ? match[1].str() : "";
}

// A loop device over a small file of the test's, so that a block device
// can be offered without any real disk behind it.
class LoopDevice {
 public:
  explicit LoopDevice(const fs::path& backing) {
    write_file(backing, std::string(64 * 1024, '\xB1'));
    const std::string command = "losetup -f --show " + backing.string() + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return;
    char line[256] = {};
    if (std::fgets(line, sizeof line, out) != nullptr) name_ = line;
    ::pclose(out);
    while (!name_.empty() && (name_.back() == '\n' || name_.back() == '\r')) name_.pop_back();
  }
  ~LoopDevice() {
    if (!name_.empty() && std::system(("losetup -d " + name_).c_str()) != 0) {
      std::printf("could not detach %s\n", name_.c_str());
    }
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class PlantedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root and a second user";
    fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_exec |
                                      fs::perms::others_exec | fs::perms::group_read |
                                      fs::perms::others_read);
    // The mailer's folder, readable by all.
    fs::create_directories(mailer());
    write_file(mailer() / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(40)));
    fs::permissions(mailer(), fs::perms::owner_all | fs::perms::others_read |
                                  fs::perms::others_exec | fs::perms::group_read |
                                  fs::perms::group_exec);
    // Root's own folder, which no one else may enter.
    fs::create_directories(secret());
    fs::permissions(secret(), fs::perms::owner_all);
    write_file(secret() / "MBASES.DAT", "root's own file, never to be written by tolka");
    // The BBS user's folder and the data folder in it, both the user's.
    fs::create_directories(data());
    ASSERT_EQ(::chown(bbs().c_str(), planter, planter), 0);
    ASSERT_EQ(::chown(data().c_str(), planter, planter), 0);
    write_file(bbs() / "OWN.DAT", "");
    ASSERT_EQ(::chown((bbs() / "OWN.DAT").c_str(), planter, planter), 0);
  }

  fs::path mailer() const { return root_ / "mailer"; }
  fs::path secret() const { return root_ / "secret"; }
  fs::path bbs() const { return root_ / "bbs"; }
  fs::path data() const { return bbs() / "data"; }

  ProgramRun run(bool as_planter = false) {
    ProgramStart start;
    start.as_nobody = as_planter;
    return RunningProgram({mailer().string(), data().string()}, "", fs::current_path(), start)
        .wait(run_deadline);
  }

  ProgramRun preview() {
    return testing::run_program(TOLKA_SHOW_PROGRAM,
                                {"--preview", mailer().string(), data().string()}, "",
                                fs::current_path(), {.program_built_here = true});
  }

  TempDir root_;
};

// Set up before the run: each is refused by the run and by its preview,
// and no file outside the data folder changes.
TEST_F(PlantedLinks, LinksAnotherUserPlantedAreRefused) {
  TempDir device_folder;
  LoopDevice loop(device_folder / "disk.img");
  struct Case {
    const char* what;
    std::function<void()> plant;
    // The link the preview names, and where it points; empty for none.
    fs::path link, target;
    bool needs_device = false;
  };
  const Case cases[] = {
      {"a link to a file only root may write",
       [&] { plant_link(secret() / "MBASES.DAT", data() / "MBASES.DAT"); }, data() / "MBASES.DAT",
       secret() / "MBASES.DAT"},
      {"a link to a file not there yet, in a folder only root may write",
       [&] { plant_link(secret() / "NEW.DAT", data() / "MBASES.DAT"); }, data() / "MBASES.DAT",
       secret() / "NEW.DAT"},
      {"a link to a file not there yet, in the user's own folder",
       [&] { plant_link(bbs() / "NOT_YET.DAT", data() / "MBASES.DAT"); }, data() / "MBASES.DAT",
       bbs() / "NOT_YET.DAT"},
      {"the data folder moved aside and replaced by a link to root's folder",
       [&] {
         fs::rename(data(), bbs() / "data.old");
         plant_link(secret(), data());
       },
       data(), secret()},
      {"a link to a link of root's towards root's file",
       [&] {
         fs::create_symlink(secret() / "MBASES.DAT", bbs() / "ROOTS_LINK");
         plant_link(bbs() / "ROOTS_LINK", data() / "MBASES.DAT");
       },
       data() / "MBASES.DAT", bbs() / "ROOTS_LINK"},
      {"root's link to a block device",
       [&] {
         struct stat info {};
         ASSERT_EQ(::stat(loop.name().c_str(), &info), 0);
         const fs::path node = device_folder / "disk-node";
         ASSERT_EQ(::mknod(node.c_str(), S_IFBLK | 0600, info.st_rdev), 0);
         fs::create_symlink(node, data() / "MBASES.DAT");
       },
       {},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_device && loop.name().empty()) {
      std::printf("skipped: %s (no loop device here)\n", c.what);
      continue;
    }
    c.plant();
    const auto before = contents_of(root_.path());
    const std::string device_before = c.needs_device ? read_file(loop.name()) : "";

    const ProgramRun preview = this->preview();
    EXPECT_EQ(preview.exit_status, 2) << preview.output;
    EXPECT_NE(
        preview.errors.find("Path/File access error (a run would stop when it opens the file"),
        std::string::npos)
        << preview.errors;
    if (!c.link.empty()) {
      EXPECT_NE(preview.errors.find("; " + c.link.string() + " is a link another user made, to " +
                                    c.target.string() + ")"),
                std::string::npos)
          << preview.errors;
    }
    const ProgramRun run = this->run();
    EXPECT_EQ(run.exit_status, 255) << run.output;
    EXPECT_EQ(report_message(run.output), "Path/File access error") << run.output;
    EXPECT_TRUE(run.output.ends_with(":04E2\r\n")) << run.output;
    EXPECT_EQ(contents_of(root_.path()), before);
    if (c.needs_device) {
      EXPECT_EQ(read_file(loop.name()), device_before) << "records on the device";
    }
    // Back to a data folder of the user's own for the next case.
    if (fs::is_symlink(data())) {
      fs::remove(data());
      fs::rename(bbs() / "data.old", data());
    }
    fs::remove(data() / "MBASES.DAT");
    fs::remove(bbs() / "ROOTS_LINK");
  }
}

// Swapped in the middle of a long run: the file the run began with is the
// only file it writes. A file swapped or removed ends the run with the
// report instead of "Done!"; the folder swapped for a link changes nothing,
// since the run holds the folder it began in and writes on there.
TEST_F(PlantedLinks, AFileSwappedMidRunEndsTheRun) {
  write_file(mailer() / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(100'000)));
  struct Case {
    const char* what;
    std::function<void()> swap;
    bool ends_run = true;  // else the run writes every record to the file it began with
  };
  const Case cases[] = {
      {"a link to root's file renamed over it",
       [&] {
         plant_link(secret() / "MBASES.DAT", bbs() / "swap");
         fs::rename(bbs() / "swap", data() / "MBASES.DAT");
       }},
      {"the data folder replaced by a link to root's folder",
       [&] {
         fs::rename(data(), bbs() / "data.old");
         plant_link(secret(), data());
       },
       false},
      {"another plain file renamed over it",
       [&] {
         write_file(bbs() / "swap", "");
         fs::rename(bbs() / "swap", data() / "MBASES.DAT");
       }},
      {"removed", [&] { fs::remove(data() / "MBASES.DAT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(data() / "MBASES.DAT", "");
    ASSERT_EQ(::chown((data() / "MBASES.DAT").c_str(), planter, planter), 0);
    const auto secret_before = contents_of(secret());
    RunningProgram program({mailer().string(), data().string()});
    const auto give_up = std::chrono::steady_clock::now() + run_deadline;
    while (program.output_size() < 1'000'000 && !program.finished() &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(program.finished()) << "the run ended before the swap";
    c.swap();
    const ProgramRun run = program.wait(run_deadline);
    if (c.ends_run) {
      EXPECT_EQ(run.exit_status, 255);
      EXPECT_EQ(report_message(run.output), "Path/File access error")
          << run.output.substr(run.output.size() - 200);
      EXPECT_EQ(run.output.find("Done!"), std::string::npos);
    } else {
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_TRUE(run.output.ends_with("Done!\r\n\r\n"));
      EXPECT_EQ(fs::file_size(bbs() / "data.old" / "MBASES.DAT"), 272u * (100'000 - 100'000 / 7));
    }
    EXPECT_EQ(contents_of(secret()), secret_before);
    if (fs::is_symlink(data())) {
      fs::remove(data());
      fs::rename(bbs() / "data.old", data());
    }
    fs::remove(data() / "MBASES.DAT");
  }
}

// What sysops do today keeps working: root's link to the null device, the
// user's own link to the user's own file (followed as root too), and plain
// runs as root and as the user.
TEST_F(PlantedLinks, TrustedLinksAndPlainRunsStillConvert) {
  struct Case {
    const char* what;
    std::function<void()> set_up;
    bool as_planter;
    fs::path written;  // the file that gets the records; empty: none
  };
  const Case cases[] = {
      {"root's link to the null device",
       [&] { fs::create_symlink("/dev/null", data() / "MBASES.DAT"); },
       false,
       {}},
      {"the user's link to the user's own file, run as root",
       [&] { plant_link(bbs() / "OWN.DAT", data() / "MBASES.DAT"); }, false, bbs() / "OWN.DAT"},
      {"the user's link to the user's own file, run as the user",
       [&] { plant_link(bbs() / "OWN.DAT", data() / "MBASES.DAT"); }, true, bbs() / "OWN.DAT"},
      {"the user's link to a file not there yet, run as the user",
       [&] { plant_link(bbs() / "NEW.DAT", data() / "MBASES.DAT"); }, true, bbs() / "NEW.DAT"},
      {"a plain run as root", [] {}, false, data() / "MBASES.DAT"},
      {"a plain run as the user", [] {}, true, data() / "MBASES.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set_up();
    const ProgramRun run = this->run(c.as_planter);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with("Done!\r\n\r\n")) << run.output;
    if (!c.written.empty()) {
      EXPECT_EQ(read_file(c.written).size(), 272u * 35) << c.written;
    }
    EXPECT_EQ(read_file(secret() / "MBASES.DAT"), "root's own file, never to be written by tolka");
    fs::remove(data() / "MBASES.DAT");
    write_file(bbs() / "OWN.DAT", "");
    fs::remove(bbs() / "NEW.DAT");
  }
}

}  // namespace
}  // namespace tolka
