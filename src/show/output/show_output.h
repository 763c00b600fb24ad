// Standard output of the inspection tool, written as the listing goes: each
// record's lines are put together in one text that is handed to the console
// and then reused, so memory stays the same for a file of any size. A write
// the host refuses (a full disk, a closed pipe) ends the run as trouble.
#pragma once

#include <string>

#include "platform/console_host.h"

namespace tolka::show {

// How texts from the data files are shown.
struct ListingStyle {
  bool utf8 = false;       // UTF-8, else ASCII with "?" (the table only)
  bool json = false;       // one JSON object per line instead of the table
  bool long_form = false;  // every field, uncut, else a table of 80 columns
  // Whether standard output shows "…", the mark of a cut text in UTF-8;
  // else a cut is marked "~", as in ASCII.
  bool shows_ellipsis = true;
};

class ShowOutput {
 public:
  explicit ShowOutput(ConsoleHost& console) : console_(console) {}

  // The text to append the next lines to.
  std::string& text() { return text_; }
  // Hands the text to the console and empties it.
  void send();
  // Sends, then flushes the console; a refused write ends through
  // raise_file_failure.
  void finish();
  // On trouble: drops the text not yet sent and flushes what was, so that
  // standard output is complete up to the last whole record before the
  // error line goes to standard error.
  void abandon();

 private:
  void check();

  ConsoleHost& console_;
  std::string text_;
};

}  // namespace tolka::show
