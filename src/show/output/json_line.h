// One JSON object on one line (JSON Lines), built straight into the output.
// Texts from the data files keep every byte: printable ASCII as it is, bytes
// 128 to 255 as their DOS characters in UTF-8, control bytes as \u escapes,
// so the line is valid UTF-8 and the bytes can be had back. Member names
// are written as given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolka::show {

class JsonLine {
 public:
  explicit JsonLine(std::string& out);

  void number(std::string_view name, std::uint64_t value);
  void boolean(std::string_view name, bool value);
  void null(std::string_view name);
  // Bytes in the DOS character set.
  void dos_text(std::string_view name, std::string_view bytes);
  // A text that is already UTF-8 (a note of the program's own).
  void text(std::string_view name, std::string_view utf8);
  void numbers(std::string_view name, std::span<const std::uint8_t> values);
  void texts(std::string_view name, std::span<const std::string_view> utf8_texts);
  void texts(std::string_view name, std::span<const std::string> utf8_texts);
  // Closes the object and ends the line.
  void end();

 private:
  void member(std::string_view name);
  template <typename Texts>
  void text_array(std::string_view name, const Texts& texts);

  std::string& out_;
  bool first_ = true;
};

}  // namespace tolka::show
