#include "driver/screen_model.h"

namespace tolka {

ScreenModel::ScreenModel(ScreenRenderer& renderer)
    : renderer_(renderer),
      kept_(renderer.rows_kept()),
      row_(8, 256),
      progress_(8, 256),
      head_(4 * head_limit() + 16, 64 * head_limit()),
      tail_(kept_) {}

void ScreenModel::draw_waiting_progress() {
  if (!progress_waiting_) return;
  progress_waiting_ = false;
  out().progress(progress_);
}

// The row just ended is one of the frame's first ones, or one of the rest,
// of which only the last are kept; where every row is kept, a full batch
// goes to the renderer.
void ScreenModel::end_row() {
  if (head_rows_ < head_limit()) {
    ++head_rows_;
    if (kept_ == 0 && head_rows_ == every_row_batch) {
      renderer_.draw(head_);
      head_.clear();
      head_rows_ = 0;
    }
    return;
  }
  tail_.end_row();
}

void ScreenModel::text(std::string_view bytes, TextSource source) {
  if (row_open_) {
    row_.text(bytes, source);
    return;
  }
  draw_waiting_progress();
  out().text(bytes, source);
}

// A row that stays takes the place of a progress line not yet drawn, which
// is therefore dropped.
void ScreenModel::line_end() {
  if (row_open_) {
    row_open_ = false;
    progress_waiting_ = false;
    out().row(row_);
  } else {
    draw_waiting_progress();
  }
  out().add(Draw::line_end);
  end_row();
}

void ScreenModel::to_column_1() {
  if (row_open_) {
    row_.clear();
    return;
  }
  draw_waiting_progress();
  out().add(Draw::column_1);
}

void ScreenModel::open_row() {
  row_open_ = true;
  row_.clear();
}

void ScreenModel::end_progress() {
  row_open_ = false;
  std::swap(progress_, row_);
  row_.clear();
  progress_waiting_ = true;
}

void ScreenModel::progress(std::string_view text, std::string_view name) {
  row_open_ = false;
  progress_.clear();
  progress_.text(text, TextSource::program);
  progress_.text(name, TextSource::data_file);
  progress_waiting_ = true;
}

void ScreenModel::row(std::string_view text, std::string_view name) {
  open_row();
  row_.text(text, TextSource::program);
  row_.text(name, TextSource::data_file);
  line_end();
}

void ScreenModel::report(std::string_view bytes) {
  if (row_open_) {
    row_open_ = false;
    progress_waiting_ = false;
    out().row(row_);
  }
  draw_waiting_progress();
  out().report(bytes);
}

void ScreenModel::send() {
  draw_waiting_progress();
  if (!head_.empty()) renderer_.draw(head_);
  if (!tail_.list().empty()) renderer_.draw(tail_.list());
  renderer_.send();
  head_.clear();
  head_rows_ = 0;
  tail_.clear();
  kept_ = renderer_.rows_kept();
  tail_.keep(kept_);
}

}  // namespace tolka
