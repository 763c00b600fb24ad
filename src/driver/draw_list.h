// What the screen model hands a renderer: drawing operations in order, the
// texts they draw kept in one buffer that is reused from frame to frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolka {

// Texts that come from the data files may hold any byte; a renderer for a
// terminal must not pass their control bytes through.
enum class TextSource : std::uint8_t { program, data_file };

enum class Draw : std::uint8_t {
  // Text at the cursor, wrapping after the last column.
  text,
  // To column 1 of the next row; at the window's bottom its rows scroll.
  line_end,
  // Back to column 1 of the cursor's row.
  column_1,
  // A row that stays: from column 1, the row blanked, the texts that follow
  // written whole (wrapping in a narrow window rather than losing their
  // end), up to the next line_end or report.
  row,
  // The latest progress line: from column 1, its pieces (the texts that
  // follow) cut to the window's width, the rest of the row blank. It never
  // reaches the next row.
  progress,
  // Bytes of the error report, their CR and LF acting.
  report,
};

struct DrawOp {
  Draw what;
  TextSource source = TextSource::program;
  std::uint32_t offset = 0;  // of its text in the buffer
  std::uint32_t size = 0;
  std::uint32_t pieces = 0;  // for a progress line: the texts that follow
};

class DrawList {
 public:
  DrawList() = default;
  // Room for that many operations and bytes, so that a frame's drawing
  // seldom makes the buffers grow.
  DrawList(std::size_t ops, std::size_t bytes);

  void text(std::string_view bytes, TextSource source);
  void add(Draw what) { ops_.push_back({what}); }
  void report(std::string_view bytes);
  // A row that stays, or the progress line, made of the texts of pieces.
  void row(const DrawList& pieces);
  void progress(const DrawList& pieces);

  std::span<const DrawOp> ops() const { return ops_; }
  std::string_view text_of(const DrawOp& op) const { return {bytes_.data() + op.offset, op.size}; }
  bool empty() const { return ops_.empty(); }
  void clear();
  // Drops the operations from first to last (not included), and their texts.
  void erase(std::size_t first, std::size_t last);

 private:
  void append_pieces(const DrawList& pieces);

  std::vector<DrawOp> ops_;
  std::string bytes_;
};

}  // namespace tolka
