// The JSON summary a run of the tool ends with when it ends in trouble, so
// that a script reading only standard output sees the outcome too.
#pragma once

#include <functional>
#include <string_view>

#include "show/output/json_line.h"
#include "show/output/show_output.h"

namespace tolka::show {

// {"kind":"summary","outcome":"trouble","error":...} with the members that
// file_members adds after the error, sent at once. Standard output that
// refuses it is the trouble itself: the error line tells it.
void send_trouble_summary(std::string_view error,
                          const std::function<void(JsonLine&)>& file_members, ShowOutput& out);

}  // namespace tolka::show
