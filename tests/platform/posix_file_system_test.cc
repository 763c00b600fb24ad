// The real POSIX file system under the record file layer, on real temporary
// folders: each way a path or a file can be bad ends with its own message,
// and DOS names find the host's files without regard to case.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "errors/error_code.h"
#include "files/record_file.h"
#include "support/file_pin_cases.h"
#include "support/temp_dir.h"

namespace tolka {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

constexpr std::size_t record_length = 272;

// A DOS path text for a file in a host folder.
std::string dos_text(const fs::path& folder, const std::string& name) {
  return folder.string() + "\\" + name;
}

// What happens to a file opened and then written once through the record
// file layer: "ok" or "open: <message>" / "write: <message>".
// How many descriptors the process has open.
std::size_t descriptors_open() {
  const fs::directory_iterator listing("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(fs::begin(listing), fs::end(listing)));
}

std::string open_then_write(const std::string& dos_path, OpenMode mode) {
  PosixFileSystem files;
  RecordFile file(files);
  if (const ErrorCode error = file.open(dos_path, record_length, mode); error != ErrorCode::none) {
    return "open: " + std::string(error_message(error));
  }
  const std::array<std::uint8_t, record_length> record{};
  if (const ErrorCode error = file.write(1, record); error != ErrorCode::none) {
    return "write: " + std::string(error_message(error));
  }
  return "ok";
}

struct ErrorCase {
  const char* what;
  // Prepares the folder and returns the DOS path to open.
  std::function<std::string(const fs::path&)> setup;
  OpenMode mode;
  std::string outcome;
};

// A socket file at path, left behind when its socket is closed.
void make_socket_file(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(PosixFileErrors, EachBadPathOrFileEndsWithItsMessage) {
  // No open may wait: should one, this ends the test program.
  alarm(60);
  const ErrorCase cases[] = {
      // Records are read and written at an offset, which these cannot do.
      {"definition file is a FIFO without a writer",
       [](const fs::path& root) {
         mkfifo((root / "DBRIDGE.ADF").c_str(), 0600);
         return dos_text(root, "DBRIDGE.ADF");
       },
       OpenMode::input, "open: Path/File access error"},
      {"message base file is a FIFO without a reader",
       [](const fs::path& root) {
         mkfifo((root / "MBASES.DAT").c_str(), 0600);
         return dos_text(root, "MBASES.DAT");
       },
       OpenMode::shared_update, "open: Path/File access error"},
      {"message base file is a socket",
       [](const fs::path& root) {
         make_socket_file(root / "MBASES.DAT");
         return dos_text(root, "MBASES.DAT");
       },
       OpenMode::shared_update, "open: Path/File access error"},
      {"missing folder",
       [](const fs::path& root) { return dos_text(root / "nowhere", "MBASES.DAT"); },
       OpenMode::shared_update, "open: Path not found"},
      {"file where a folder should be",
       [](const fs::path& root) {
         write_file(root / "plain", "x");
         return dos_text(root / "plain", "MBASES.DAT");
       },
       OpenMode::shared_update, "open: Path not found"},
      {"folder where the message base file should be",
       [](const fs::path& root) {
         fs::create_directory(root / "MBASES.DAT");
         return dos_text(root, "MBASES.DAT");
       },
       OpenMode::shared_update, "open: Path/File access error"},
      {"folder where the definition file should be",
       [](const fs::path& root) {
         fs::create_directory(root / "DBRIDGE.ADF");
         return dos_text(root, "DBRIDGE.ADF");
       },
       OpenMode::input, "open: Path/File access error"},
      {"missing definition file",
       [](const fs::path& root) { return dos_text(root, "DBRIDGE.ADF"); }, OpenMode::input,
       "open: File not found"},
      {"definition file is never written",
       [](const fs::path& root) {
         write_file(root / "DBRIDGE.ADF", "keep");
         return dos_text(root, "DBRIDGE.ADF");
       },
       OpenMode::input, "write: Path/File access error"},
      {"message base file on a full device",
       [](const fs::path& root) {
         fs::create_symlink("/dev/full", root / "MBASES.DAT");
         return dos_text(root, "MBASES.DAT");
       },
       OpenMode::shared_update, "write: Disk full"},
      {"folder name over the host's limit",
       [](const fs::path& root) { return dos_text(root / std::string(300, 'X'), "MBASES.DAT"); },
       OpenMode::shared_update, "open: Bad file name"},
      {"drive prefix", [](const fs::path&) { return std::string("C:\\RENEGADE\\MBASES.DAT"); },
       OpenMode::shared_update, "open: Device unavailable"},
      {"drive prefix, lower case", [](const fs::path&) { return std::string("d:MBASES.DAT"); },
       OpenMode::input, "open: Device unavailable"},
      {"missing message base file is created",
       [](const fs::path& root) { return dos_text(root, "MBASES.DAT"); }, OpenMode::shared_update,
       "ok"},
  };
  for (const ErrorCase& c : cases) {
    TempDir root;
    const std::string path = c.setup(root.path());
    EXPECT_EQ(open_then_write(path, c.mode), c.outcome) << c.what;
  }
  alarm(0);
}

// A FIFO with a writer attached opens, but cannot be read at an offset.
TEST(PosixFileErrors, FifoWithAWriterIsRefusedToo) {
  TempDir root;
  ASSERT_EQ(mkfifo((root / "DBRIDGE.ADF").c_str(), 0600), 0);
  const int writer = ::open((root / "DBRIDGE.ADF").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(open_then_write(dos_text(root.path(), "DBRIDGE.ADF"), OpenMode::input),
            "open: Path/File access error");
  close(writer);
}

TEST(PosixFileErrors, FileReplacedByAFifoBetweenTwoOpens) {
  TempDir root;
  write_file(root / "MBASES.DAT", "");
  PosixFileSystem files;
  RecordFile file(files);
  const std::array<std::uint8_t, record_length> record{};
  const std::string path = dos_text(root.path(), "MBASES.DAT");
  ASSERT_EQ(file.open(path, record_length, OpenMode::shared_update), ErrorCode::none);
  ASSERT_EQ(file.write(1, record), ErrorCode::none);
  file.close_ignoring_errors();
  fs::remove(root / "MBASES.DAT");
  ASSERT_EQ(mkfifo((root / "MBASES.DAT").c_str(), 0600), 0);
  alarm(60);
  // Refused without waiting, at the open or at the first write.
  ErrorCode error = file.open(path, record_length, OpenMode::shared_update);
  if (error == ErrorCode::none) error = file.write(1, record);
  EXPECT_NE(error, ErrorCode::none);
  alarm(0);
}

TEST(PosixFileSystem, WritesMeetTheFileOfTheFirstOpen) {
  TempDir root;
  testing::expect_writes_meet_the_first_file<PosixFileSystem>(root / "MBASES.DAT",
                                                              dos_text(root.path(), "MBASES.DAT"));
}

// The null device can be read at an offset: it is an empty definition file.
TEST(PosixFileErrors, NullDeviceIsAnEmptyDefinitionFile) {
  TempDir root;
  fs::create_symlink("/dev/null", root / "DBRIDGE.ADF");
  PosixFileSystem files;
  RecordFile file(files);
  ASSERT_EQ(file.open(dos_text(root.path(), "DBRIDGE.ADF"), 1779, OpenMode::input),
            ErrorCode::none);
  std::array<std::uint8_t, 1779> record;
  record.fill(0xAA);
  ASSERT_EQ(file.read(1, record).error, ErrorCode::none);
  EXPECT_EQ(record, (std::array<std::uint8_t, 1779>{}));
}

TEST(PosixFileErrors, SyncAndCloseGiveTheHostsAnswer) {
  TempDir root;
  write_file(root / "MBASES.DAT", "records");
  PosixFileSystem files;
  const OpenResult opened = files.open(dos_text(root.path(), "MBASES.DAT"), Access::read_write);
  ASSERT_EQ(opened.error, ErrorCode::none);
  EXPECT_EQ(files.sync(opened.handle), ErrorCode::none);
  EXPECT_EQ(files.close(opened.handle), ErrorCode::none);
  // The same descriptor again is no longer open.
  EXPECT_EQ(files.sync(opened.handle), ErrorCode::access_error);
  EXPECT_EQ(files.close(opened.handle), ErrorCode::access_error);
}

TEST(PosixFileErrors, DefinitionFileIsNeitherCreatedNorChanged) {
  TempDir root;
  open_then_write(dos_text(root.path(), "DBRIDGE.ADF"), OpenMode::input);
  EXPECT_FALSE(fs::exists(root / "DBRIDGE.ADF"));
  write_file(root / "DBRIDGE.ADF", "keep");
  open_then_write(dos_text(root.path(), "DBRIDGE.ADF"), OpenMode::input);
  EXPECT_EQ(read_file(root / "DBRIDGE.ADF"), "keep");
}

TEST(PosixFileErrors, FullDeviceClosesTheFileBeforeTheReport) {
  TempDir root;
  fs::create_symlink("/dev/full", root / "MBASES.DAT");
  PosixFileSystem files;
  RecordFile file(files);
  ASSERT_EQ(file.open(dos_text(root.path(), "MBASES.DAT"), record_length, OpenMode::shared_update),
            ErrorCode::none);
  const std::array<std::uint8_t, record_length> record{};
  const std::size_t open_descriptors = descriptors_open();
  EXPECT_EQ(file.write(1, record), ErrorCode::disk_full);
  EXPECT_EQ(descriptors_open(), open_descriptors - 1);
}

// Runs body in a child process and returns the text it produced. With
// as_nobody the child first gives up root, since root ignores file modes.
std::string in_child(const std::function<std::string()>& body, bool as_nobody = false) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(channel[0]);
    std::string text;
    if (as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      text = "skip: cannot become nobody";
    } else {
      try {
        text = body();
      } catch (...) {
        text = "exception";
      }
    }
    const ssize_t ignored = write(channel[1], text.data(), text.size());
    static_cast<void>(ignored);
    _exit(0);
  }
  close(channel[1]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(channel[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

TEST(PosixFileErrors, FilesOpenWithTheWidestAccessGranted) {
  TempDir root;
  // The unprivileged child must be able to reach the files.
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  write_file(root / "MBASES.DAT", std::string(record_length, 'm'));
  write_file(root / "DBRIDGE.ADF", std::string(record_length, 'd'));
  fs::permissions(root / "MBASES.DAT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(root / "DBRIDGE.ADF",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  write_file(root / "WRITE.DAT", std::string(record_length, 'w'));
  fs::permissions(root / "WRITE.DAT", fs::perms::owner_write | fs::perms::others_write);
  const std::string outcome = in_child(
      [&] {
        if (access((root / "MBASES.DAT").c_str(), W_OK) == 0) return std::string("skip: writable");
        PosixFileSystem files;
        std::array<std::uint8_t, record_length> record{};
        RecordFile definitions(files);
        ErrorCode error =
            definitions.open(dos_text(root.path(), "DBRIDGE.ADF"), record_length, OpenMode::input);
        if (error == ErrorCode::none) error = definitions.read(1, record).error;
        if (error != ErrorCode::none) return "read: " + std::string(error_message(error));
        std::string text(record.begin(), record.begin() + 2);
        text += " " + open_then_write(dos_text(root.path(), "MBASES.DAT"), OpenMode::shared_update);
        text += " " + open_then_write(dos_text(root.path(), "WRITE.DAT"), OpenMode::shared_update);
        return text;
      },
      /*as_nobody=*/true);
  if (outcome.starts_with("skip")) GTEST_SKIP() << outcome;
  // Read-only files read normally and refuse the first write; a write-only
  // file takes the record.
  EXPECT_EQ(outcome, "dd write: Path/File access error ok");
  EXPECT_EQ(read_file(root / "MBASES.DAT"), std::string(record_length, 'm'));
  EXPECT_EQ(read_file(root / "WRITE.DAT"), std::string(record_length, '\0'));
}

TEST(PosixFileErrors, ReadOnlyFileSystemIsTheWriteProtectedDisk) {
  TempDir root;
  write_file(root / "MBASES.DAT", std::string(record_length, 'm'));
  const std::string outcome = in_child([&] {
    // The folder bound read-only onto itself, in a mount namespace of the
    // child's own so that nothing outside sees it.
    const char* folder = root.path().c_str();
    if (unshare(CLONE_NEWNS) != 0)
      return "skip: no mount namespace: " + std::string(std::strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder, folder, nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return "skip: cannot bind the folder read-only onto itself: " +
             std::string(std::strerror(errno));
    }
    return open_then_write(dos_text(root.path(), "MBASES.DAT"), OpenMode::shared_update) + ", " +
           open_then_write(dos_text(root.path(), "NEW.DAT"), OpenMode::shared_update);
  });
  if (outcome.starts_with("skip")) GTEST_SKIP() << outcome;
  EXPECT_EQ(outcome, "write: Permission denied, open: Permission denied");
  EXPECT_EQ(read_file(root / "MBASES.DAT"), std::string(record_length, 'm'));
}

TEST(PosixFileErrors, NoFreeFileDescriptorIsTooManyFiles) {
  TempDir root;
  fs::create_directory(root / "data");
  write_file(root / "data" / "mbases.dat", "");
  const std::string outcome = in_child([&] {
    // One run with descriptors to spare first: sanitizers check each dynamic
    // type once, and they need a descriptor to do it.
    const std::string warm_up =
        open_then_write(dos_text(root / "data", "mbases.dat"), OpenMode::shared_update);
    if (warm_up != "ok") return "warm-up: " + warm_up;
    // The lowest free descriptor becomes the limit, so no open can succeed.
    const int lowest_free = dup(0);
    close(lowest_free);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowest_free);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("skip: no rlimit");
    // As written, and through the case-blind lookup of the folder.
    return open_then_write(dos_text(root / "data", "mbases.dat"), OpenMode::shared_update) + ", " +
           open_then_write(dos_text(root.path(), "DATA\\MBASES.DAT"), OpenMode::shared_update);
  });
  if (outcome.starts_with("skip")) GTEST_SKIP() << outcome;
  EXPECT_EQ(outcome, "open: Too many files, open: Too many files");
}

}  // namespace
}  // namespace tolka

namespace tolka {
namespace {

// Looking a path up and checking whether a missing file could be made touch
// nothing, and agree with what create then does: a name as typed, else
// upper-cased; a link that leads nowhere is followed, as create follows it.
TEST(PosixFileSystem, FindAndCheckCreateAgreeWithCreateAndTouchNothing) {
  TempDir root;
  fs::create_directories(root / "Data");
  fs::create_directories(root / "DATA");
  fs::create_directories(root / "kept");
  write_file(root / "kept" / "MBASES.DAT", "x");
  fs::create_symlink(root / "gone" / "MBASES.DAT", root / "kept" / "INTO_NOWHERE");
  fs::create_symlink(root / "kept" / "NEW.DAT", root / "kept" / "TO_NEW");
  struct Case {
    std::string typed;
    ErrorCode check;  // what check_create answers, and create then gives
    std::string host_name;
    bool exists;
  };
  const std::string base = root.path().string();
  const Case cases[] = {
      {"Data\\MBASES.DAT", ErrorCode::none, base + "/Data/MBASES.DAT", false},
      {"DATA\\MBASES.DAT", ErrorCode::none, base + "/DATA/MBASES.DAT", false},
      {"kept\\mbases.dat", ErrorCode::none, base + "/kept/MBASES.DAT", true},
      // The folder the link leads into is missing.
      {"kept\\INTO_NOWHERE", ErrorCode::path_not_found, base + "/kept/INTO_NOWHERE", false},
      {"gone\\MBASES.DAT", ErrorCode::path_not_found, base + "/gone/MBASES.DAT", false},
      {"kept\\MBASES.DAT\\X", ErrorCode::path_not_found, base + "/kept/MBASES.DAT/X", false},
      // Last: its create makes the file the link names.
      {"kept\\TO_NEW", ErrorCode::none, base + "/kept/TO_NEW", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string dos = base + "\\" + c.typed;
    for (char& ch : dos) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string typed = base + "\\" + c.typed;
    PosixFileSystem files;
    const FilePath path{dos, typed};
    const FoundFile found = files.find(path);
    EXPECT_EQ(fs::exists(found.host_name), c.exists);
    EXPECT_FALSE(found.is_folder);
    if (found.error == ErrorCode::none) {
      EXPECT_EQ(found.host_name, c.host_name);
    }
    EXPECT_EQ(files.check_create(path), c.check);
    EXPECT_FALSE(fs::exists(root / "kept" / "NEW.DAT")) << "the check created a file";
    EXPECT_EQ(files.create(path), c.check);
  }
  // The link to a file not there yet was followed by create.
  EXPECT_TRUE(fs::exists(root / "kept" / "NEW.DAT"));
  EXPECT_TRUE(PosixFileSystem().find(FilePath(base + "/kept")).is_folder);
}

}  // namespace
}  // namespace tolka
