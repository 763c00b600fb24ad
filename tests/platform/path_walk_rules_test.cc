// The POSIX file system's rules for links, hard links, devices and the pin,
// tried on a made-up tree of owners, kinds, link texts and folder modes, as
// root or as the BBS's user, without root: which file an open meets, or
// that it is refused. A swap of names can be made before any one call the
// file system makes, so that each step of a lookup is tried.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/path_calls.h"
#include "platform/posix/posix_file_system.h"

namespace tolka {
namespace {

constexpr uid_t root = 0;
constexpr uid_t bbs = 1000;  // the owner of the BBS's files

// A tree of nodes behind descriptors, answering as the kernel would for
// the calls the file system makes.
class FakeTree final : public PathCalls {
 public:
  FakeTree() { nodes_.push_back({S_IFDIR | 0755, root, 0, {}, {}}); }

  // Adds a node at an absolute path whose folders exist; gives its number.
  int add(const std::string& path, mode_t mode, uid_t owner, std::string text = {}) {
    const std::size_t slash = path.find_last_of('/');
    const int folder = node_at(path.substr(0, slash));
    nodes_.push_back({mode, owner, folder, std::move(text), {}});
    const int node = static_cast<int>(nodes_.size() - 1);
    nodes_[static_cast<std::size_t>(folder)].names[path.substr(slash + 1)] = node;
    return node;
  }
  int folder(const std::string& path, uid_t owner, mode_t mode = 0755) {
    return add(path, S_IFDIR | mode, owner);
  }
  int file(const std::string& path, uid_t owner, mode_t kind = S_IFREG) {
    return add(path, kind | 0644, owner);
  }
  int link(const std::string& path, const std::string& text, uid_t owner) {
    return add(path, S_IFLNK | 0777, owner, text);
  }
  // Gives a name another node, as a rename over it would.
  void rename_over(const std::string& path, int node) {
    const std::size_t slash = path.find_last_of('/');
    auto& names = nodes_[static_cast<std::size_t>(node_at(path.substr(0, slash)))].names;
    if (node < 0) {
      names.erase(path.substr(slash + 1));
    } else {
      names[path.substr(slash + 1)] = node;
    }
  }
  int node_at(const std::string& path) const {
    int node = 0;
    std::size_t i = 1;
    while (i < path.size()) {
      const std::size_t stop = std::min(path.find('/', i), path.size());
      node = nodes_[static_cast<std::size_t>(node)].names.at(path.substr(i, stop - i));
      i = stop + 1;
    }
    return node;
  }
  int node_of(int fd) const { return descriptors_.at(fd); }
  void set_node(int node, std::uint64_t links, dev_t device) {
    nodes_[static_cast<std::size_t>(node)].links = links;
    nodes_[static_cast<std::size_t>(node)].device = device;
  }
  void set_inode(int node, ino_t inode) { nodes_[static_cast<std::size_t>(node)].inode = inode; }
  void on_proc(int node) { nodes_[static_cast<std::size_t>(node)].proc = true; }
  std::size_t open_descriptors() const { return descriptors_.size(); }

  uid_t running_as = root;
  int cwd = 0;
  // Called before every call, with its number from 1 (counted in calls).
  std::function<void(int)> before_call;
  int calls = 0;

  int open_at(int folder, const char* name, int flags, mode_t) override {
    step();
    int at = folder == AT_FDCWD ? cwd : descriptors_.at(folder);
    if (std::strcmp(name, "/") == 0) return hand_out(0);
    if (std::strcmp(name, ".") == 0) return hand_out(at);
    if (std::strcmp(name, "..") == 0) return hand_out(parent(at));
    auto& names = nodes_[static_cast<std::size_t>(at)].names;
    const auto found = names.find(name);
    if (found == names.end()) {
      if ((flags & O_CREAT) == 0) return -ENOENT;
      nodes_.push_back({S_IFREG | 0644, running_as, at, {}, {}});
      names[name] = static_cast<int>(nodes_.size() - 1);
      return hand_out(static_cast<int>(nodes_.size() - 1));
    }
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) return -EEXIST;
    const Node& node = nodes_[static_cast<std::size_t>(found->second)];
    if (S_ISLNK(node.mode) && (flags & O_PATH) == 0) return -ELOOP;
    if ((flags & O_DIRECTORY) != 0 && !S_ISDIR(node.mode)) return -ENOTDIR;
    return hand_out(found->second);
  }
  int facts(int fd, FactsWanted, FileFacts& out) override {
    step();
    const int at = fd == AT_FDCWD ? cwd : descriptors_.at(fd);
    const Node& node = nodes_[static_cast<std::size_t>(at)];
    out = {node.mode,
           node.owner,
           node.links,
           node.device,
           node.inode != 0 ? node.inode : static_cast<ino_t>(at + 1),
           0};
    return 0;
  }
  int link_text(int fd, std::span<char> buffer) override {
    step();
    const std::string& text = nodes_[static_cast<std::size_t>(descriptors_.at(fd))].text;
    text.copy(buffer.data(), buffer.size());
    return static_cast<int>(text.size());
  }
  bool on_process_file_system(int fd) override {
    return nodes_[static_cast<std::size_t>(descriptors_.at(fd))].proc;
  }
  int each_name(int folder, const std::function<void(std::string_view)>& name) override {
    step();
    for (const auto& [text, node] :
         nodes_[static_cast<std::size_t>(folder == AT_FDCWD ? cwd : descriptors_.at(folder))]
             .names) {
      name(text);
    }
    return 0;
  }
  int may_create_in(int) override { return 0; }
  bool seekable(int fd) override {
    const mode_t mode = nodes_[static_cast<std::size_t>(descriptors_.at(fd))].mode;
    return !S_ISFIFO(mode) && !S_ISSOCK(mode);
  }
  int set_status_flags(int, int) override { return 0; }
  int close(int fd) override { return descriptors_.erase(fd) == 1 ? 0 : -EBADF; }
  uid_t user() override { return running_as; }

 private:
  struct Node {
    mode_t mode;
    uid_t owner;
    int parent;
    std::string text;  // of a link
    std::map<std::string, int, std::less<>> names;
    std::uint64_t links = 1;
    dev_t device = 1;
    ino_t inode = 0;  // 0: its number
    bool proc = false;
  };

  void step() {
    if (before_call) before_call(++calls);
  }
  int parent(int node) const {
    return node == 0 ? 0 : nodes_[static_cast<std::size_t>(node)].parent;
  }
  int hand_out(int node) {
    const int fd = next_fd_++;
    descriptors_[fd] = node;
    return fd;
  }

  std::vector<Node> nodes_;
  std::map<int, int> descriptors_;
  int next_fd_ = 10;
};

// The BBS's tree, as root finds it:
//   /secret (root's, 0700) with SECRET.DAT, root's
//   /bbs (the user's) with OWN.DAT, the user's, and data, the user's folder
//   /dev/null, a device root owns; /dev/sda, a disk
class PathRules : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.folder("/secret", root, 0700);
    secret_ = tree_.file("/secret/SECRET.DAT", root);
    tree_.folder("/bbs", bbs);
    own_ = tree_.file("/bbs/OWN.DAT", bbs);
    tree_.folder("/bbs/data", bbs);
    tree_.folder("/dev", root);
    null_ = tree_.file("/dev/null", root, S_IFCHR);
    tree_.file("/dev/sda", root, S_IFBLK);
  }

  // The node an open for writing of the path meets; -1 when refused.
  int written(PosixFileSystem& files, const char* path = "/bbs/data/MBASES.DAT") {
    OpenResult opened = files.open(path, Access::read_write);
    if (opened.error == ErrorCode::file_not_found && files.create(path) == ErrorCode::none) {
      opened = files.open(path, Access::read_write);
    }
    if (opened.error != ErrorCode::none) return -1;
    const int node = tree_.node_of(static_cast<int>(opened.handle.value));
    files.close(opened.handle);
    return node;
  }
  int written(const char* path = "/bbs/data/MBASES.DAT") {
    PosixFileSystem files(true, tree_);
    return written(files, path);
  }

  FakeTree tree_;
  int secret_ = 0, own_ = 0, null_ = 0;
};

TEST_F(PathRules, LinksAreFollowedByWhoMadeThemAndWhereTheyLead) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    uid_t running_as;
    const char* leads_to;  // the path of the node written; nullptr: refused
  };
  const Case cases[] = {
      {"the user's link to root's file",
       [&] { tree_.link("/bbs/data/MBASES.DAT", "/secret/SECRET.DAT", bbs); }, root, nullptr},
      {"the user's link to the user's own file",
       [&] { tree_.link("/bbs/data/MBASES.DAT", "/bbs/OWN.DAT", bbs); }, root, "/bbs/OWN.DAT"},
      {"the same, run as the user", [&] { tree_.link("/bbs/data/MBASES.DAT", "../OWN.DAT", bbs); },
       bbs, "/bbs/OWN.DAT"},
      {"the user's link to nothing yet, in the user's own folder",
       [&] { tree_.link("/bbs/data/MBASES.DAT", "/bbs/NEW.DAT", bbs); }, root, nullptr},
      {"the user's link to nothing yet, run as the user",
       [&] { tree_.link("/bbs/data/MBASES.DAT", "/bbs/NEW.DAT", bbs); }, bbs, "/bbs/NEW.DAT"},
      {"the data folder a link of the user's to root's folder",
       [&] {
         tree_.rename_over("/bbs/data", -1);
         tree_.link("/bbs/data", "/secret", bbs);
         tree_.file("/secret/MBASES.DAT", root);
       },
       root, nullptr},
      {"root's link to root's folder, moved into the user's tree",
       [&] {
         tree_.rename_over("/bbs/data", -1);
         tree_.link("/bbs/data", "/secret", root);
       },
       root, nullptr},
      {"root's link to the null device in the user's folder",
       [&] { tree_.link("/bbs/data/MBASES.DAT", "/dev/null", root); }, root, "/dev/null"},
      {"root's link to root's file, in a folder only root writes",
       [&] {
         tree_.folder("/srv", root);
         tree_.link("/srv/MBASES.DAT", "/secret/SECRET.DAT", root);
         tree_.rename_over("/bbs/data", -1);
         tree_.link("/bbs/data", "/srv", bbs);
       },
       root, nullptr},
      {"a link to a link of root's towards root's file",
       [&] {
         tree_.link("/bbs/ROOTS", "/secret/SECRET.DAT", root);
         tree_.link("/bbs/data/MBASES.DAT", "../ROOTS", bbs);
       },
       root, nullptr},
      {"a link on the process file system, the user's",
       [&] {
         tree_.folder("/proc", root, 0555);
         tree_.folder("/proc/77", bbs, 0555);
         tree_.on_proc(tree_.link("/proc/77/cwd", "/bbs", bbs));
         tree_.link("/bbs/data/MBASES.DAT", "/proc/77/cwd/OWN.DAT", bbs);
       },
       root, nullptr},
      {"root's link into the process file system",
       [&] {
         tree_.folder("/proc", root, 0555);
         tree_.on_proc(tree_.link("/proc/self", "77", root));
         tree_.link("/bbs/data/MBASES.DAT", "/proc/self", root);
       },
       root, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_ = FakeTree();
    SetUp();
    c.plant();
    tree_.running_as = c.running_as;
    const int node = written();
    if (c.leads_to == nullptr) {
      EXPECT_EQ(node, -1);
    } else {
      EXPECT_EQ(node, tree_.node_at(c.leads_to));
    }
    EXPECT_EQ(tree_.open_descriptors(), 0u) << "descriptors left open";
  }
}

TEST_F(PathRules, ALinkFromATrustedFolderIsFollowedAnywhere) {
  tree_.folder("/tmp", root, 01777);
  tree_.folder("/srv", root);
  tree_.link("/srv/MBASES.DAT", "/secret/SECRET.DAT", root);
  tree_.link("/tmp/ROOTS.DAT", "/secret/SECRET.DAT", root);
  tree_.link("/tmp/USERS.DAT", "/secret/SECRET.DAT", bbs);
  EXPECT_EQ(written("/srv/MBASES.DAT"), secret_);
  // A sticky folder keeps others from renaming root's own names.
  EXPECT_EQ(written("/tmp/ROOTS.DAT"), secret_);
  EXPECT_EQ(written("/tmp/USERS.DAT"), -1);
}

TEST_F(PathRules, DevicesThatAreDisksAndHardLinksOfOthersAreRefused) {
  tree_.link("/bbs/data/DISK.DAT", "/dev/sda", root);
  EXPECT_EQ(written("/bbs/data/DISK.DAT"), -1);
  EXPECT_EQ(written("/dev/null"), null_);
  // A second name of root's file in the user's folder, and the user's own.
  tree_.set_node(secret_, 2, 1);
  tree_.rename_over("/bbs/data/MBASES.DAT", secret_);
  EXPECT_EQ(written(), -1);
  tree_.set_node(own_, 2, 1);
  tree_.rename_over("/bbs/data/MBASES.DAT", own_);
  EXPECT_EQ(written(), own_);
  // Root's own file with two names where only root writes.
  tree_.folder("/srv", root);
  tree_.rename_over("/srv/MBASES.DAT", secret_);
  EXPECT_EQ(written("/srv/MBASES.DAT"), secret_);
}

// The first open's file stands for the path: the same device and inode,
// or the open is refused.
TEST_F(PathRules, EveryOpenMeetsTheFileOfTheFirst) {
  const int first = tree_.file("/bbs/data/MBASES.DAT", bbs);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool refused;
    ErrorCode create = ErrorCode::none;  // a file there is taken as found, a link never
  };
  const Case cases[] = {
      {"nothing changed", [] {}, false},
      {"another file renamed over it",
       [&] { tree_.rename_over("/bbs/data/MBASES.DAT", tree_.file("/bbs/OTHER.DAT", bbs)); }, true},
      {"a file of the same inode on another device",
       [&] {
         const int other = tree_.file("/bbs/OTHER.DAT", bbs);
         tree_.set_inode(other, static_cast<ino_t>(first + 1));
         tree_.set_node(other, 1, 2);
         tree_.rename_over("/bbs/data/MBASES.DAT", other);
       },
       true},
      {"a link to it renamed over it",
       [&] {
         tree_.link("/bbs/LINK", "/bbs/data/FIRST.DAT", bbs);
         tree_.rename_over("/bbs/data/FIRST.DAT", first);
         tree_.rename_over("/bbs/data/MBASES.DAT", tree_.node_at("/bbs/LINK"));
       },
       true, ErrorCode::access_error},
      // Never made again: it would hold none of the records written.
      {"removed", [&] { tree_.rename_over("/bbs/data/MBASES.DAT", -1); }, true,
       ErrorCode::access_error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_.rename_over("/bbs/data/MBASES.DAT", first);
    PosixFileSystem files(true, tree_);
    for (const Access access : {Access::read_only, Access::read_write}) {
      EXPECT_EQ(files.open("/bbs/data/MBASES.DAT", access).error, ErrorCode::none);
    }
    c.change();
    for (const Access access : {Access::read_write, Access::write_only, Access::read_only}) {
      const OpenResult again = files.open("/bbs/data/MBASES.DAT", access);
      EXPECT_EQ(again.error, c.refused ? ErrorCode::access_error : ErrorCode::none);
      if (again.error == ErrorCode::none) {
        EXPECT_EQ(tree_.node_of(static_cast<int>(again.handle.value)), first);
      }
    }
    EXPECT_EQ(files.create("/bbs/data/MBASES.DAT"), c.create);
  }
}

// The user's link to the user's own file swapped for a link to root's file,
// and the data folder swapped for a link to root's folder, before each
// single call of a run's opens: no step lets root's file be opened.
TEST_F(PathRules, ASwapBeforeAnyCallNeverOpensRootsFile) {
  tree_.folder("/bbs/swap", bbs);
  const int own_link = tree_.link("/bbs/data/MBASES.DAT", "/bbs/OWN.DAT", bbs);
  const int roots_link = tree_.link("/bbs/swap/MBASES.DAT", "/secret/SECRET.DAT", bbs);
  const int data = tree_.node_at("/bbs/data");
  const int data_link = tree_.link("/bbs/swap/data", "/secret", bbs);
  tree_.file("/secret/MBASES.DAT", root);
  const int roots_mbases = tree_.node_at("/secret/MBASES.DAT");
  struct Swap {
    const char* what;
    std::function<void(bool)> swap;  // true: swapped, false: back
  };
  const Swap swaps[] = {
      {"the link",
       [&](bool on) { tree_.rename_over("/bbs/data/MBASES.DAT", on ? roots_link : own_link); }},
      {"the folder", [&](bool on) { tree_.rename_over("/bbs/data", on ? data_link : data); }},
  };
  for (const Swap& s : swaps) {
    for (int at = 1; at <= 40; ++at) {
      SCOPED_TRACE(std::string(s.what) + " swapped before call " + std::to_string(at));
      s.swap(false);
      tree_.calls = 0;
      tree_.before_call = [&](int call) {
        if (call == at) s.swap(true);
      };
      PosixFileSystem files(true, tree_);
      for (int area = 0; area < 3; ++area) {
        const int node = written(files);
        EXPECT_NE(node, secret_);
        EXPECT_NE(node, roots_mbases);
      }
      tree_.before_call = nullptr;
    }
  }
}

}  // namespace
}  // namespace tolka
