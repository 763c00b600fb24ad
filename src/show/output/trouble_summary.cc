#include "show/output/trouble_summary.h"

#include "show/output/field_display.h"
#include "show/output/show_failure.h"

namespace tolka::show {

void send_trouble_summary(std::string_view error,
                          const std::function<void(JsonLine&)>& file_members, ShowOutput& out) {
  JsonLine line(out.text());
  line.text("kind", "summary");
  line.text("outcome", "trouble");
  line.text("error", shown_name(error, true));
  file_members(line);
  line.end();
  try {
    out.send();
  } catch (const ShowFailure&) {
    // Standard output itself is the trouble: the error line tells it.
  }
}

}  // namespace tolka::show
