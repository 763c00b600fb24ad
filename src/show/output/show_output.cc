/*
 * Passes the collected text to the console and turns a refused write into a ShowFailure. abandon()
 * skips that check, so it raises no second failure.
 */
#include "show/output/show_output.h"

#include "show/output/show_failure.h"

namespace tolka::show {

void ShowOutput::check() {
  if (const ErrorCode error = console_.output_refusal(); error != ErrorCode::none) {
    raise_file_failure("standard output", error);
  }
}

void ShowOutput::send() {
  console_.write(text_);
  text_.clear();
  check();
}

void ShowOutput::finish() {
  send();
  console_.flush();
  check();
}

void ShowOutput::abandon() {
  text_.clear();
  console_.flush();
}

}  // namespace tolka::show
