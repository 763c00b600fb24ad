#include "platform/windows/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tolka {
namespace {

// Standard input replaced by the read end of a pipe for one test.
class PipeAsInput {
 public:
  PipeAsInput() : saved_(GetStdHandle(STD_INPUT_HANDLE)) {
    CreatePipe(&read_end_, &write_end_, nullptr, 0);
    SetStdHandle(STD_INPUT_HANDLE, read_end_);
  }
  ~PipeAsInput() {
    SetStdHandle(STD_INPUT_HANDLE, saved_);
    close_writer();
    CloseHandle(read_end_);
  }
  void send(std::string_view bytes) {
    DWORD written = 0;
    WriteFile(write_end_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  void close_writer() {
    if (write_end_ != nullptr) CloseHandle(write_end_);
    write_end_ = nullptr;
  }

 private:
  HANDLE saved_;
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
};

TEST(WindowsConsoleInput, APipeGivesOneByteAPollAndNeverBlocks) {
  PipeAsInput pipe;
  WindowsConsole console;
  EXPECT_FALSE(console.input_is_console());
  EXPECT_EQ(console.poll_key(), "");  // nothing sent yet: no wait
  pipe.send("a\x1b");
  EXPECT_EQ(console.poll_key(), "a");
  EXPECT_EQ(console.poll_key(), "\x1b");
  EXPECT_EQ(console.poll_key(), "");
  pipe.send("b");
  pipe.close_writer();
  EXPECT_EQ(console.poll_key(), "b");
  // The writer is gone: no more keys, ever.
  EXPECT_EQ(console.poll_key(), "");
  EXPECT_EQ(console.poll_key(), "");
}

}  // namespace
}  // namespace tolka
