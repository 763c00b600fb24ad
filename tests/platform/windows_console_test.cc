#include "platform/windows/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tolka {
namespace {

TEST(WindowsConsoleOutput, ACharacterCutByTheEndWaitsForItsOtherBytes) {
  struct Case {
    std::string_view text;
    std::size_t whole;
  };
  const Case cases[] = {
      {"", 0},
      {"Area 1 of 2", 11},
      {"\xE2\x95\x94", 3},  // a whole box-drawing character
      {"ab\xE2\x95", 2},    // the same, its last byte still to come
      {"ab\xE2", 2},
      {"\xC3\xA9\xF0\x9F\x98", 2},
      {"\xF0\x9F\x98\x80", 4},
      // Bytes that start no character are passed on; the conversion shows them
      // as replacement characters.
      {"\x80\x80", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_utf8_prefix(c.text), c.whole) << ::testing::PrintToString(std::string(c.text));
  }
}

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
