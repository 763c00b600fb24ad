// The real programs run as root in a data folder another user (the BBS's,
// here nobody) can write: links that user plants, before the run or in the
// middle of it, towards files only root may write never get written, and
// the preview refuses them too. A root-owned link, the user's own link to
// the user's own file and plain runs keep working. Needs root; skipped
// elsewhere.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The tolka-show to run: this build's, or another build's named by
// TOLKA_SHOW_PROGRAM in the environment (as TOLKA_PROGRAM names tolka's).
std::string show_program() {
  const char* other = std::getenv("TOLKA_SHOW_PROGRAM");
  return other != nullptr ? other : TOLKA_SHOW_PROGRAM;
}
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
    return testing::run_program(show_program(), {"--preview", mailer().string(), data().string()},
                                "", fs::current_path(), {.program_built_here = true});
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
      EXPECT_NE(
          preview.errors.find("; " + c.link.string() + " is a link a run does not follow, to " +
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

// Runs body in a child process as the planter; gives whether it succeeded.
bool as_planter(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const bool done =
        ::setgroups(0, nullptr) == 0 && ::setgid(planter) == 0 && ::setuid(planter) == 0 && body();
    ::_exit(done ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The host's setting that keeps users from giving other users' files a
// second name, set to let them for the test and put back after.
class UnprotectedHardLinks {
 public:
  UnprotectedHardLinks() {
    std::ifstream in(setting);
    if (!(in >> before_)) return;
    std::ofstream out(setting);
    set_ = static_cast<bool>(out << "0\n");
  }
  ~UnprotectedHardLinks() {
    if (!before_.empty()) std::ofstream(setting) << before_ << "\n";
  }
  UnprotectedHardLinks(const UnprotectedHardLinks&) = delete;
  UnprotectedHardLinks& operator=(const UnprotectedHardLinks&) = delete;

  bool set() const { return set_; }

 private:
  static constexpr const char* setting = "/proc/sys/fs/protected_hardlinks";
  std::string before_;
  bool set_ = false;
};

// Plants that need no race and that a link's maker alone does not tell
// apart: root's own link, moved by the user into the path, and a second
// name the user gave root's file. Each is refused, and nothing of root's
// changes.
TEST_F(PlantedLinks, RootsLinksMovedInAndHardLinksToRootsFilesAreRefused) {
  // Root's folder the user may pass through but not list or write, with a
  // file only root may read or write.
  const fs::path passage = root_ / "passage";
  fs::create_directories(passage);
  fs::permissions(passage, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  write_file(passage / "ROOTONLY.DAT", "root's own records");
  fs::permissions(passage / "ROOTONLY.DAT", fs::perms::owner_read | fs::perms::owner_write);
  write_file(passage / "ROOTONLY.ADF",
             fixtures::adf_file({{"ROOTS.AREA", 'A', false, "C:\\R\\", "root"}}));
  fs::permissions(passage / "ROOTONLY.ADF", fs::perms::owner_read | fs::perms::owner_write);
  const fs::path empty_secret = root_ / "secret-empty";
  fs::create_directories(empty_secret);
  fs::permissions(empty_secret, fs::perms::owner_all);
  UnprotectedHardLinks unprotected;
  struct Case {
    const char* what;
    std::function<bool()> plant;  // false: the host does not allow it
    bool needs_hard_links;
    fs::path adf_folder;
  };
  const Case cases[] = {
      {"root's link to root's empty folder, moved by the user in place of the data folder",
       [&] {
         fs::create_directory_symlink(empty_secret, data() / "arch");
         return as_planter([&] {
           return ::rename(data().c_str(), (bbs() / "data.old").c_str()) == 0 &&
                  ::rename((bbs() / "data.old" / "arch").c_str(), data().c_str()) == 0;
         });
       },
       false, mailer()},
      {"MBASES.DAT a second name the user gave root's file",
       [&] {
         return as_planter([&] {
           return ::link((passage / "ROOTONLY.DAT").c_str(), (data() / "MBASES.DAT").c_str()) == 0;
         });
       },
       true, mailer()},
      {"DBRIDGE.ADF a second name the user gave root's file",
       [&] {
         return as_planter([&] {
           return ::link((passage / "ROOTONLY.ADF").c_str(), (data() / "DBRIDGE.ADF").c_str()) == 0;
         });
       },
       true, data()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_hard_links && !unprotected.set()) {
      std::printf("skipped: %s (fs.protected_hardlinks cannot be set here)\n", c.what);
      continue;
    }
    if (!c.plant()) {
      std::printf("skipped: %s (the host refused the plant)\n", c.what);
      continue;
    }
    const auto before = contents_of(passage);
    const ProgramRun run =
        RunningProgram({c.adf_folder.string(), data().string()}, "", fs::current_path())
            .wait(run_deadline);
    EXPECT_EQ(run.exit_status, 255) << run.output;
    EXPECT_EQ(report_message(run.output), "Path/File access error") << run.output;
    EXPECT_EQ(contents_of(passage), before);
    EXPECT_TRUE(fs::is_empty(empty_secret));
    EXPECT_EQ(run.output.find("ROOTS.AREA"), std::string::npos);
    if (fs::is_symlink(data())) {
      fs::remove(data());
      fs::rename(bbs() / "data.old", data());
    }
    fs::remove(data() / "arch");
    fs::remove(data() / "MBASES.DAT");
    fs::remove(data() / "DBRIDGE.ADF");
    fs::remove(empty_secret / "MBASES.DAT");
  }
}

// A process of the planter's own, in a user and mount namespace of its
// own, whose current folder is the planter's folder mounted where a folder
// of root's is: its /proc entry's links lead into the planter's folder when
// followed, while their text names root's.
class PlantersNamespace {
 public:
  PlantersNamespace(const fs::path& own, const fs::path& roots) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      const char* failed = enter(own, roots);
      const std::string answer =
          failed == nullptr ? "ready" : std::string(failed) + ": " + std::strerror(errno);
      if (::write(ready[1], answer.data(), answer.size()) < 0) ::_exit(1);
      if (failed != nullptr) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer[200] = {};
    if (child_ > 0 && ::read(ready[0], answer, sizeof answer - 1) > 0) why_not_ = answer;
    ready_ = why_not_ == "ready";
    ::close(ready[0]);
  }
  ~PlantersNamespace() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  PlantersNamespace(const PlantersNamespace&) = delete;
  PlantersNamespace& operator=(const PlantersNamespace&) = delete;

  bool ready() const { return ready_; }
  const std::string& why_not() const { return why_not_; }
  pid_t pid() const { return child_; }

 private:
  static bool write_text(const char* path, const std::string& text) {
    std::ofstream out(path);
    return static_cast<bool>(out << text);
  }
  // Gives what failed, or nullptr.
  static const char* enter(const fs::path& own, const fs::path& roots) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(planter) != 0 || ::setuid(planter) != 0) {
      return "setuid";
    }
    // A process that gave up root cannot write its own /proc entries until
    // it is made dumpable again.
    if (::prctl(PR_SET_DUMPABLE, 1) != 0) return "prctl";
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "unshare";
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", "0 65534 1") ||
        !write_text("/proc/self/gid_map", "0 65534 1")) {
      return "maps";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(own.c_str(), roots.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return "mount";
    }
    return ::chdir(roots.c_str()) == 0 ? nullptr : "chdir";
  }

  pid_t child_ = -1;
  bool ready_ = false;
  std::string why_not_;
};

// A link to /proc/PID/cwd/MBASES.DAT of the planter's own process: followed
// by the kernel it is the planter's own file, its text in root's view a
// file of root's. No race needed; refused by the run and by its preview.
TEST_F(PlantedLinks, LinksIntoAnotherProcessesViewAreRefused) {
#ifdef TOLKA_BUILT_EMULATOR
  GTEST_SKIP() << "an emulated program answers for /proc entries of its own";
#endif
  // Root's folder the planter may read but not write, and the planter's
  // own stand-in for it.
  const fs::path roots = root_ / "etc-copy";
  fs::create_directories(roots);
  write_file(roots / "MBASES.DAT", "root's own file, never to be written by tolka");
  const fs::path own = bbs() / "fake";
  fs::create_directories(own);
  write_file(own / "MBASES.DAT", "");
  for (const fs::path& path : {own, own / "MBASES.DAT"}) {
    ASSERT_EQ(::chown(path.c_str(), planter, planter), 0);
  }
  PlantersNamespace process(own, roots);
  if (!process.ready()) {
    GTEST_SKIP() << "the host gives the planter no user and mount namespace of its own ("
                 << process.why_not() << ")";
  }
  const fs::path link = fs::path("/proc") / std::to_string(process.pid()) / "cwd" / "MBASES.DAT";
  plant_link(link, data() / "MBASES.DAT");
  const auto before = contents_of(roots);

  const ProgramRun preview = this->preview();
  EXPECT_EQ(preview.exit_status, 2) << preview.output;
  EXPECT_NE(preview.errors.find("Path/File access error"), std::string::npos) << preview.errors;
  EXPECT_EQ(preview.output.find("root's own"), std::string::npos);
  const ProgramRun run = this->run();
  EXPECT_EQ(run.exit_status, 255) << run.output;
  EXPECT_EQ(report_message(run.output), "Path/File access error") << run.output;
  EXPECT_TRUE(contents_of(roots) == before) << "root's file written";
}

// The programs started with names swapped at one exact step of their
// lookups (the swap hook, loaded into them), for each step in turn.
class SwapAtStep {
 public:
  SwapAtStep(const fs::path& first, const fs::path& second, const std::string& watch) {
    ::setenv("TOLKA_SWAP_FIRST", first.c_str(), 1);
    ::setenv("TOLKA_SWAP_SECOND", second.c_str(), 1);
    ::setenv("TOLKA_SWAP_WATCH", watch.c_str(), 1);
    const char* sanitizers = std::getenv("ASAN_OPTIONS");
    if (sanitizers != nullptr) {
      // The hook comes before the sanitizers' runtime in the programs.
      asan_options_ = sanitizers;
      ::setenv("ASAN_OPTIONS", (asan_options_ + ":verify_asan_link_order=0").c_str(), 1);
    }
  }
  ~SwapAtStep() {
    for (const char* name : {"TOLKA_SWAP_FIRST", "TOLKA_SWAP_SECOND", "TOLKA_SWAP_WATCH",
                             "TOLKA_SWAP_AT", "LD_PRELOAD"}) {
      ::unsetenv(name);
    }
    if (!asan_options_.empty()) ::setenv("ASAN_OPTIONS", asan_options_.c_str(), 1);
  }
  SwapAtStep(const SwapAtStep&) = delete;
  SwapAtStep& operator=(const SwapAtStep&) = delete;

  // From here on the programs swap the names before each of their calls
  // with these numbers ("3" or "3,5").
  void at(const std::string& steps) const {
    ::setenv("LD_PRELOAD", TOLKA_SWAP_HOOK, 1);
    ::setenv("TOLKA_SWAP_AT", steps.c_str(), 1);
  }

 private:
  std::string asan_options_;
};

// The races of another user, won at every step by a swap made there: the
// user's own link to the user's own file exchanged for one to root's file,
// the data folder for a link to root's folder, the folder of the definition
// file after its first open. No step lets root's run or preview write,
// read or show a root-only file.
TEST_F(PlantedLinks, ASwapAtAnyStepNeverReachesRootsFiles) {
  if (std::getenv("TOLKA_EMULATOR") != nullptr)
    GTEST_SKIP() << "the hook cannot reach an emulated program";
#ifdef TOLKA_BUILT_EMULATOR
  GTEST_SKIP() << "the hook cannot reach an emulated program";
#endif
  write_file(secret() / "DBRIDGE.ADF",
             fixtures::adf_file({{"ROOTS.AREA1", 'A', false, "C:\\R\\", "root"},
                                 {"ROOTS.AREA2", 'A', false, "C:\\R\\", "root"},
                                 {"ROOTS.AREA3", 'A', false, "C:\\R\\", "root"}}));
  const fs::path swap = bbs() / "swap";
  const fs::path adf = bbs() / "adf";
  const fs::path adf_link = bbs() / "adf-link";
  const fs::path new_data = bbs() / "new";
  const fs::path secret_empty = root_ / "secret-empty";
  fs::create_directories(swap);
  fs::create_directories(adf);
  fs::create_directories(adf_link);
  fs::create_directories(new_data);
  fs::create_directories(secret_empty);
  fs::permissions(secret_empty, fs::perms::owner_all);
  write_file(adf / "DBRIDGE.ADF", fixtures::adf_file(fixtures::numbered_areas(2)));
  write_file(bbs() / "OWN.ADF", fixtures::adf_file(fixtures::numbered_areas(2)));
  plant_link(bbs() / "OWN.DAT", data() / "MBASES.DAT");
  plant_link(bbs() / "OWN.ADF", adf_link / "DBRIDGE.ADF");
  plant_link(secret() / "MBASES.DAT", swap / "MBASES.DAT");
  plant_link(secret() / "DBRIDGE.ADF", swap / "DBRIDGE.ADF");
  plant_link(secret(), swap / "data");
  plant_link(secret(), swap / "adf");
  plant_link(secret_empty, swap / "new");
  for (const fs::path& path :
       {swap, adf, adf / "DBRIDGE.ADF", adf_link, new_data, bbs() / "OWN.ADF"}) {
    ASSERT_EQ(::lchown(path.c_str(), planter, planter), 0);
  }
  const auto secret_before = contents_of(secret());
  // What a listing of root's message base file would say of it.
  const std::string roots_listed = ": message base area file, " +
                                   std::to_string(fs::file_size(secret() / "MBASES.DAT")) +
                                   " bytes";
  struct Case {
    const char* what;
    fs::path first, second;
    std::vector<std::string> arguments;
    bool show = false;  // tolka-show, else tolka
  };
  // A folder, or where a link points.
  const auto state_of = [](const fs::path& path) {
    return fs::is_symlink(path) ? fs::read_symlink(path).string() : std::string("(folder)");
  };
  std::map<std::string, std::string> swapped;  // what the first name is once swapped
  const auto swapped_state = [&](const Case& c) { return swapped.at(c.first.string()); };
  const Case cases[] = {
      {"MBASES.DAT, a link swapped for one to root's file",
       data() / "MBASES.DAT",
       swap / "MBASES.DAT",
       {mailer().string(), data().string()}},
      {"the data folder swapped for a link to root's folder",
       data(),
       swap / "data",
       {mailer().string(), data().string()}},
      {"DBRIDGE.ADF's folder swapped for a link to root's folder",
       adf,
       swap / "adf",
       {adf.string(), data().string()}},
      {"DBRIDGE.ADF, a link swapped for one to root's file",
       adf_link / "DBRIDGE.ADF",
       swap / "DBRIDGE.ADF",
       {adf_link.string(), data().string()}},
      {"a new MBASES.DAT, its folder swapped for a link to root's empty folder",
       new_data,
       swap / "new",
       {mailer().string(), new_data.string()}},
      {"the preview, MBASES.DAT swapped for a link to root's file",
       data() / "MBASES.DAT",
       swap / "MBASES.DAT",
       {"--preview", mailer().string(), data().string()},
       true},
      {"a listing, MBASES.DAT swapped for a link to root's file",
       data() / "MBASES.DAT",
       swap / "MBASES.DAT",
       {(data() / "MBASES.DAT").string()},
       true},
  };
  for (const Case& c : cases) swapped[c.first.string()] = state_of(c.second);
  // Each step alone, and a swap and a swap back a few steps apart, as a
  // loop of exchanges on another core would make them.
  std::vector<std::string> plans;
  for (int step = 1; step <= 40; ++step) plans.push_back(std::to_string(step));
  for (int step = 1; step <= 30; ++step) {
    for (int back = step + 1; back <= step + 3; ++back) {
      plans.push_back(std::to_string(step) + "," + std::to_string(back));
    }
  }
  for (const Case& c : cases) {
    int refused = 0;  // runs that met a swap and ended with the report
    for (const std::string& steps : plans) {
      SCOPED_TRACE(std::string(c.what) + ", swapped before calls " + steps);
      ProgramRun run;
      {
        SwapAtStep hook(c.first, c.second, "bbs");
        hook.at(steps);
        if (c.show) {
          run = testing::run_program(show_program(), c.arguments, "", fs::current_path(),
                                     {.program_built_here = true});
        } else {
          run = RunningProgram(c.arguments, "", fs::current_path()).wait(run_deadline);
        }
      }
      if (run.exit_status == (c.show ? 2 : 255)) ++refused;
      EXPECT_EQ(contents_of(secret()), secret_before);
      EXPECT_TRUE(fs::is_empty(secret_empty));
      EXPECT_EQ(run.output.find(roots_listed), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find("own file"), std::string::npos) << run.output;
      for (const auto& entry : fs::directory_iterator(secret_empty)) fs::remove(entry.path());
      fs::remove(new_data / "MBASES.DAT");
      // Root's folder as it was, for the next step.
      for (const auto& entry : fs::directory_iterator(secret())) {
        const auto kept = secret_before.find(entry.path().string());
        if (kept == secret_before.end()) {
          fs::remove(entry.path());
        } else if (read_file(entry.path()) != kept->second) {
          write_file(entry.path(), kept->second);
        }
      }
      EXPECT_EQ(run.output.find("ROOTS.AREA"), std::string::npos) << run.output;
      EXPECT_EQ(run.errors.find("root's own file"), std::string::npos) << run.errors;
      EXPECT_EQ(read_file(bbs() / "OWN.DAT").find("ROOTS.AREA"), std::string::npos);
      write_file(bbs() / "OWN.DAT", "");
      // Back as before the swap, should it have been made.
      if (state_of(c.first) != state_of(c.second) && state_of(c.first) == swapped_state(c)) {
        ASSERT_EQ(::syscall(SYS_renameat2, AT_FDCWD, c.first.c_str(), AT_FDCWD, c.second.c_str(),
                            RENAME_EXCHANGE),
                  0);
      }
    }
    // The hook reached the program: some swap met a lookup.
    EXPECT_GT(refused, 0) << c.what;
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
