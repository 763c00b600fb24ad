// Checks of the inspection tool's error report, shared by its tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "show/show_program.h"

namespace tolka::show {

inline bool is_hex4(std::string_view text) {
  return text.size() == 4 && text.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// The report every failure ends with, at one of the steps given, after
// whatever explanation comes first.
inline void expect_report(const ShowRun& run, const std::string& message,
                          std::initializer_list<std::string_view> steps) {
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.output, "");
  const std::string head = "\r\n" + message + " in module TOLKA    at address ";
  const std::size_t at = run.errors.rfind(head);
  ASSERT_NE(at, std::string::npos) << run.errors;
  const std::string_view location = std::string_view(run.errors).substr(at + head.size());
  ASSERT_EQ(location.size(), 11u) << run.errors;
  EXPECT_TRUE(is_hex4(location.substr(0, 4)) && location[4] == ':') << run.errors;
  EXPECT_NE(std::find(steps.begin(), steps.end(), location.substr(5, 4)), steps.end())
      << run.errors;
  EXPECT_EQ(location.substr(9), "\r\n");
}

}  // namespace tolka::show
