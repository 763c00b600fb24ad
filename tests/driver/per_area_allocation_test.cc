// Nothing is allocated per area: a whole run of the real program on this
// host, with its real files and console, makes the same number of heap
// allocations for 10 areas as for 1000. Global operator new is replaced in
// this test program to count them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "driver/program.h"
#include "platform/native_host.h"
#include "support/temp_dir.h"
#include "tools/adf_builder.h"

namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace tolka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Standard input and output of this process on /dev/null while alive.
class QuietStandardStreams {
 public:
  QuietStandardStreams() : saved_in_(dup(0)), saved_out_(dup(1)) {
    const int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    ::close(null);
  }
  ~QuietStandardStreams() {
    dup2(saved_in_, 0);
    dup2(saved_out_, 1);
    ::close(saved_in_);
    ::close(saved_out_);
  }

 private:
  int saved_in_;
  int saved_out_;
};

struct Outcome {
  int exit_status;
  std::size_t allocations;
  std::uintmax_t written;
};

// Runs the program over n numbered areas (every seventh passthru) in folders
// whose lower-case names the upper-cased command text has to be matched to.
Outcome run_over(int n) {
  TempDir root;
  fs::create_directory(root / "adf");
  fs::create_directory(root / "rg");
  testing::write_file(root / "adf" / "DBRIDGE.ADF",
                      fixtures::adf_file(fixtures::numbered_areas(n)));
  std::string adf = (root / "adf").string();
  std::string rg = (root / "rg").string();
  std::string name = "tolka";
  char* argv[] = {name.data(), adf.data(), rg.data(), nullptr};

  Outcome outcome{};
  {
    QuietStandardStreams quiet;
    NativeHost native(3, argv);
    const std::size_t before = allocations;
    outcome.exit_status = run_program(native.host());
    outcome.allocations = allocations - before;
  }
  outcome.written = fs::file_size(root / "rg" / "MBASES.DAT");
  return outcome;
}

TEST(PerAreaAllocation, TenAreasAndAThousandAllocateAlike) {
  const Outcome ten = run_over(10);
  const Outcome thousand = run_over(1000);
  EXPECT_EQ(ten.exit_status, 0);
  EXPECT_EQ(thousand.exit_status, 0);
  EXPECT_EQ(ten.written, (10u - 1) * 272);
  EXPECT_EQ(thousand.written, (1000u - 142) * 272);
  EXPECT_GT(ten.allocations, 0u);  // the counting works at all
  EXPECT_EQ(thousand.allocations, ten.allocations);
}

}  // namespace
}  // namespace tolka
