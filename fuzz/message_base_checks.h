// Checks on a written message base record that must hold for any input, and
// the abort that turns a broken one into a fuzzer finding.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tolka::fuzzing {

// Prints what broke and aborts, so the fuzzer keeps the input.
[[noreturn]] void violation(std::string_view what);

inline void require(bool holds, std::string_view what) {
  if (!holds) violation(what);
}

// Exactly one record long, every length byte within its field, and the bytes
// no area ever writes still 0.
void check_written_record(std::span<const std::uint8_t> record);

}  // namespace tolka::fuzzing
