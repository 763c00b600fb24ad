/*
 * Joins the shown name and the error table's message, and throws them as one ShowFailure.
 */
#include "show/show_failure.h"

#include "errors/error_message.h"

namespace tolka::show {

void raise_file_failure(std::string_view shown_name, ErrorCode error) {
  std::string text(shown_name);
  text += ": ";
  text += error_message(error);
  raise_show_failure(std::move(text));
}

}  // namespace tolka::show
