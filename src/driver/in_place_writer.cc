#include "driver/in_place_writer.h"

namespace tolka {

// Anything other than the next progress line shows what is on the status
// line first, so the last progress line is never lost.
bool InPlaceWriter::draw_waiting_progress() {
  if (!row_.progress_waiting()) return false;
  draw_progress(row_.take_progress());
  return true;
}

void InPlaceWriter::text(std::string_view bytes, TextSource source) {
  if (row_.is_open()) {
    collect(row_.collected(), bytes, source);
    return;
  }
  draw_waiting_progress();
  draw_text(bytes, source);
}

// A row that stays takes the place of a progress line not yet drawn, which
// is therefore dropped.
void InPlaceWriter::line_end() {
  if (row_.is_open()) {
    draw_row(row_.end_as_lasting(), true);
    return;
  }
  draw_line_end(draw_waiting_progress());
}

bool InPlaceWriter::to_column_1() {
  if (row_.is_open()) {
    row_.restart();
  } else {
    draw_waiting_progress();
    draw_column_1();
  }
  return true;
}

bool InPlaceWriter::clear_row() {
  row_.open();
  return true;
}

// Drawn when its frame is sent, so of the progress lines of one frame only
// the last is drawn at all.
void InPlaceWriter::end_progress() { row_.end_as_progress(); }

void InPlaceWriter::report(std::string_view bytes) {
  if (row_.is_open()) draw_row(row_.end_as_lasting(), false);
  draw_waiting_progress();
  draw_report(bytes);
}

void InPlaceWriter::flush() {
  draw_waiting_progress();
  send();
  pacing_.sent();
}

void InPlaceWriter::flush_when_due() {
  if (pacing_.due()) flush();
}

}  // namespace tolka
