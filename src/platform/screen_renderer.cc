#include "platform/screen_renderer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace ketlo {
namespace {

// PC colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells between two changed ones are sent along when they are fewer than this:
// cheaper than a cursor move.
constexpr int kMergeGap = 4;

// A block move must save at least this many row redraws to be worth the scroll sequences.
constexpr int kMinScrollGain = 2;

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

uint64_t hash_step(uint64_t h, uint32_t v) {
  return (h ^ v) * 1099511628211ULL;
}

struct Shift {
  int gain = 0;
  int delta = 0;  // new row i shows what shown row i + delta showed
  int first = 0;  // rows first..last of the new frame come from the move
  int last = 0;
};

}  // namespace

ScreenRenderer::ScreenRenderer(RendererOptions options) : options_(std::move(options)) {
  set_code_page(CodePageId::cp437);
}

void ScreenRenderer::set_code_page(CodePageId page) {
  glyphs_ = make_glyph_table(page, options_.charset, options_.caps);
}

void ScreenRenderer::invalidate() {
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  attribute_ = -1;
  cursor_row_ = cursor_column_ = -1;
  cursor_visible_ = cursor_block_ = -1;
}

void ScreenRenderer::reset_geometry(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  shown_.assign(static_cast<size_t>(columns) * rows, kUnknown);
  attribute_ = -1;
  cursor_row_ = cursor_column_ = -1;
}

void ScreenRenderer::render(const uint16_t* cells, int columns, int rows,
                            const ConsoleCursor& cursor, std::string& out) {
  if (columns != columns_ || rows != rows_) reset_geometry(columns, rows);
  scroll_moved_rows(cells, out);
  for (int row = 0; row < rows_; ++row) draw_row(cells, row, out);
  // Each frame ends in the normal set, so that nothing else need know of the other one.
  if (alternate_) out += glyphs_.exit_acs;
  alternate_ = false;
  place_cursor(cursor, out);
}

uint64_t ScreenRenderer::shown_row_hash(int row) const {
  uint64_t h = 1469598103934665603ULL;
  for (int c = 0; c < columns_; ++c) {
    uint32_t v = shown_[static_cast<size_t>(row) * columns_ + c];
    if (v == kUnknown) return 0;
    h = hash_step(h, v);
  }
  return h | 1;  // 0 marks a row with unknown cells
}

void ScreenRenderer::scroll_moved_rows(const uint16_t* cells, std::string& out) {
  if (rows_ < 3) return;
  std::vector<uint64_t> wanted(rows_), shown(rows_);
  for (int r = 0; r < rows_; ++r) {
    uint64_t h = 1469598103934665603ULL;
    for (int c = 0; c < columns_; ++c)
      h = hash_step(h, cells[static_cast<size_t>(r) * columns_ + c]);
    wanted[r] = h | 1;
    shown[r] = shown_row_hash(r);
  }
  int changed_rows = 0;
  for (int r = 0; r < rows_; ++r) changed_rows += shown[r] != wanted[r] ? 1 : 0;
  if (changed_rows < kMinScrollGain) return;  // no move could save enough
  auto same = [&](int new_row, int old_row) {
    if (shown[old_row] != wanted[new_row]) return false;
    const uint16_t* a = cells + static_cast<size_t>(new_row) * columns_;
    const uint32_t* b = shown_.data() + static_cast<size_t>(old_row) * columns_;
    return std::equal(a, a + columns_, b, [](uint16_t x, uint32_t y) { return x == y; });
  };
  // For each displacement, each run of rows that moved together is a candidate: its gain is
  // the rows it saves from redrawing, less the rows the move uncovers that were right before.
  Shift best;
  for (int delta = -(rows_ - 1); delta < rows_; ++delta) {
    if (delta == 0) continue;
    int lo = std::max(0, -delta), hi = std::min(rows_, rows_ - delta);
    for (int r = lo; r < hi;) {
      if (!same(r, r + delta)) {
        ++r;
        continue;
      }
      int first = r;
      int gain = 0;
      for (; r < hi && same(r, r + delta); ++r) gain += same(r, r) ? 0 : 1;
      int last = r - 1;
      int uncovered_from = delta > 0 ? last + 1 : first + delta;
      for (int u = uncovered_from; u < uncovered_from + std::abs(delta); ++u)
        gain -= same(u, u) ? 1 : 0;
      if (gain > best.gain) best = {gain, delta, first, last};
    }
  }
  if (best.gain < kMinScrollGain) return;

  // The region spans the moved rows and the rows they came from.
  int top = std::min(best.first, best.first + best.delta);
  int bottom = std::max(best.last, best.last + best.delta);
  int distance = std::abs(best.delta);
  out += "\x1b[";
  append_number(out, top + 1);
  out += ';';
  append_number(out, bottom + 1);
  out += 'r';
  cursor_row_ = cursor_column_ = -1;  // setting the region homes the cursor
  if (best.delta > 0) {
    move_to(bottom, 0, out);
    out.append(distance, '\n');
  } else {
    move_to(top, 0, out);
    for (int i = 0; i < distance; ++i) out += "\x1bM";
  }
  out += "\x1b[r";
  cursor_row_ = cursor_column_ = -1;

  auto row_at = [&](int r) { return shown_.begin() + static_cast<std::ptrdiff_t>(r) * columns_; };
  if (best.delta > 0) {
    for (int r = top; r + distance <= bottom; ++r)
      std::copy(row_at(r + distance), row_at(r + distance + 1), row_at(r));
    std::fill(row_at(bottom - distance + 1), row_at(bottom + 1), kUnknown);
  } else {
    for (int r = bottom; r - distance >= top; --r)
      std::copy(row_at(r - distance), row_at(r - distance + 1), row_at(r));
    std::fill(row_at(top), row_at(top + distance), kUnknown);
  }
}

void ScreenRenderer::draw_row(const uint16_t* cells, int row, std::string& out) {
  const size_t base = static_cast<size_t>(row) * columns_;
  auto changed = [&](int c) { return shown_[base + c] != cells[base + c]; };
  int c = 0;
  while (c < columns_) {
    if (!changed(c)) {
      ++c;
      continue;
    }
    int last = c;
    for (int k = c + 1; k < columns_ && k - last <= kMergeGap; ++k) {
      if (changed(k)) last = k;
    }
    move_to(row, c, out);
    for (int k = c; k <= last; ++k) {
      uint16_t cell = cells[base + k];
      set_attribute(static_cast<uint8_t>(cell >> 8), out);
      const Glyph& glyph = glyphs_.glyphs[cell & 0xFF];
      if (glyph.alternate != alternate_) {
        out += glyph.alternate ? glyphs_.enter_acs : glyphs_.exit_acs;
        alternate_ = glyph.alternate;
      }
      out += glyph.bytes;
      shown_[base + k] = cell;
    }
    // Autowrap is off: after the last column the cursor stays where it is.
    cursor_column_ = last + 1 < columns_ ? last + 1 : -1;
    c = last + 1;
  }
}

void ScreenRenderer::move_to(int row, int column, std::string& out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out += "\x1b[";
  if (row == cursor_row_ && cursor_column_ >= 0) {
    append_number(out, column + 1);
    out += 'G';
  } else {
    if (row > 0 || column > 0) append_number(out, row + 1);  // "ESC [ H" is the top-left cell
    if (column > 0) {
      out += ';';
      append_number(out, column + 1);
    }
    out += 'H';
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenRenderer::set_attribute(uint8_t attribute, std::string& out) {
  if (attribute_ == attribute) return;
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  bool bright_bg = (attribute & 0x80) != 0;
  out += "\x1b[";
  if (options_.colours == ColourStyle::bold_blink) {
    out += '0';
    if (fg >= 8) out += ";1";
    if (bright_bg) out += ";5";
    out += ';';
    append_number(out, 30 + kAnsi[fg & 7]);
    out += ';';
    append_number(out, 40 + kAnsi[bg]);
  } else {
    // Each parameter sets its colour outright, so only the one that changed is sent.
    bool fg_changed = attribute_ < 0 || (attribute_ & 0x0F) != fg;
    bool bg_changed = attribute_ < 0 || (attribute_ & 0xF0) != (attribute & 0xF0);
    if (fg_changed) append_number(out, fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]);
    if (fg_changed && bg_changed) out += ';';
    if (bg_changed) append_number(out, bright_bg ? 100 + kAnsi[bg] : 40 + kAnsi[bg]);
  }
  out += 'm';
  attribute_ = attribute;
}

void ScreenRenderer::place_cursor(const ConsoleCursor& cursor, std::string& out) {
  bool visible = !(cursor.shape & kCursorHidden) && cursor.row >= 0 && cursor.row < rows_ &&
                 cursor.column >= 0 && cursor.column < columns_;
  if (!visible) {
    if (cursor_visible_ != 0) out += "\x1b[?25l";
    cursor_visible_ = 0;
    return;
  }
  move_to(cursor.row, cursor.column, out);
  if (options_.cursor_shapes) {
    // A cursor that starts high in the cell (the insert shape) is shown as a block.
    int block = ((cursor.shape >> 8) & 0x1F) < 6 ? 1 : 0;
    if (cursor_block_ != block) out += block ? "\x1b[2 q" : "\x1b[4 q";
    cursor_block_ = block;
  }
  if (cursor_visible_ != 1) out += "\x1b[?25h";
  cursor_visible_ = 1;
}

}  // namespace ketlo
