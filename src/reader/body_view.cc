// Drawing and scrolling the reader's body.
#include "reader/body_view.h"

#include <algorithm>
#include <cstdlib>

#include "config/config.h"
#include "reader/draw_header.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/writers.h"

namespace ketlo {

namespace {

constexpr int kPercentColumn = 38;

using Pos = BodyView::Pos;

// The next visible line after line (line itself when it is end()); end() past the last.
Pos next_visible_line(const TextLines& lines, Pos line) {
  if (line == lines.end()) return line;
  for (++line; line != lines.end() && !line_visible(*line); ++line) {
  }
  return line;
}

// The visible line before line; end() when there is none.
Pos prev_visible_line(const TextLines& lines, Pos line) {
  while (line != lines.begin()) {
    --line;
    if (line_visible(*line)) return line;
  }
  return lines.end();
}

// next_visible_line steps at least once, so the first line needs its own test here.
Pos first_visible(const TextLines& lines) {
  const Pos first = lines.begin();
  return (first != lines.end() && line_visible(*first)) ? first : next_visible_line(lines, first);
}

// The visible line `steps` lines after (or, when negative, before) line; end() past the end.
Pos walk(const TextLines& lines, Pos line, int steps) {
  // end() absorbs the walk: going back past the first visible line also gives end(), not that
  // first line.
  for (; line != lines.end() && steps > 0; --steps) line = next_visible_line(lines, line);
  for (; line != lines.end() && steps < 0; ++steps) line = prev_visible_line(lines, line);
  return line;
}

// With 100 visible lines and 19 body rows this is 81; a text that fits gives 0.
int last_full_page(const BodyView& view) {
  return std::max(0, view.count - body_rows());
}

}  // namespace

int body_rows() {
  return screen_rows() - 6;
}

const TextLines& no_lines() {
  // Static, because default views keep its address and its end().
  static const TextLines none;
  return none;
}

// The answer depends on an option, so a view's count, top and last are stale once the option
// changes, until body_recount runs.
bool line_visible(const TextLine& line) {
  return !(line.flags & kLineControl) || option_set(opt_show_kludges);
}

void body_attach(BodyView& view, const TextLines& lines) {
  view = BodyView{};
  view.lines = &lines;
  body_recount(view);
}

void body_recount(BodyView& view) {
  const TextLines& lines = *view.lines;
  view.count = 0;
  view.last = lines.end();
  for (Pos line = first_visible(lines); line != lines.end();
       line = next_visible_line(lines, line)) {
    ++view.count;
    view.last = line;
  }
  // If 30 lines remain and the offset was 40, it becomes 29; with no lines it becomes 0.
  const int offset = std::min(view.offset, std::max(0, view.count - 1));
  // The old top may be a line that is now hidden, so the view is first put at a known place.
  // Without this, body_set_offset could return early on an equal offset or walk from the wrong
  // line.
  view.offset = 0;
  view.top = first_visible(lines);
  body_set_offset(view, offset);
}

void body_set_offset(BodyView& view, int offset) {
  offset = std::max(0, offset);
  if (offset == view.offset) return;
  const TextLines& lines = *view.lines;
  // An offset past the text is kept, not clamped, and draws as an empty page.
  if (offset >= view.count) {
    view.offset = offset;
    view.top = lines.end();
    return;
  }
  // Start from whichever known line is nearest: the first, the current top or the last.
  int from = 0;
  Pos line = first_visible(lines);
  // With 1000 lines and the offset at 500, a move to 503 walks 3 steps from the top. A move to 990
  // would take 490 from there, so the test below picks the last line and walks back 9.
  if (view.top != lines.end() && std::abs(offset - view.offset) < offset) {
    from = view.offset;
    line = view.top;
  }
  if (view.last != lines.end() && view.count - 1 - offset < std::abs(offset - from)) {
    from = view.count - 1;
    line = view.last;
  }
  view.top = walk(lines, line, offset - from);
  view.offset = offset;
}

void body_line_up(BodyView& view) {
  body_set_offset(view, view.offset - 1);
}

void body_line_down(BodyView& view) {
  if (view.offset < last_full_page(view)) body_set_offset(view, view.offset + 1);
}

void body_page_up(BodyView& view) {
  body_set_offset(view, view.offset - (body_rows() - 1));
}

void body_page_down(BodyView& view) {
  // This may go beyond the last full page: with 30 lines, 19 rows and offset 10 it moves to 28,
  // leaving two lines on screen.
  if (body_more_below(view)) body_set_offset(view, view.offset + body_rows() - 1);
}

void body_text_top(BodyView& view) {
  body_set_offset(view, 0);
}

void body_text_end(BodyView& view) {
  // A text that fits in the body leaves the offset as it is.
  if (view.count > body_rows()) body_set_offset(view, view.count - body_rows());
}

bool body_more_below(const BodyView& view) {
  return view.count > body_rows() && view.offset < view.count - body_rows();
}

unsigned body_percentage(const BodyView& view) {
  if (view.count <= 0) return 100;
  // 19 rows at offset 0 of 40 lines give 1900 / 40, shown as 47. The cast comes before the sum and
  // the product so that both are done in long.
  const long reach = (static_cast<long>(view.offset) + body_rows()) * 100 / view.count;
  return static_cast<unsigned>(std::min(reach, 100L));
}

uint8_t line_colour(uint8_t flags) {
  // The order decides when several flags are set: a found line is highlighted whatever its kind,
  // and a quote flag wins over a control flag.
  if (flags & kLineFound) return colour(colour_highlight);
  if (flags & kLineNormal) return colour(colour_text);
  if (flags & kLineQuote) return colour(colour_quote);
  if (flags & kLineControl) return colour(colour_kludge);
  if (flags & (kLineOrigin | kLineTear)) return colour(colour_origin);
  return colour(colour_text);
}

void draw_body(const BodyView& view) {
  write_formatted(screen_rows() - 1, kPercentColumn, colour(colour_status), "%3u%%",
                  body_percentage(view));
  // set_cursor takes the column first and counts from 1, unlike the row and column given to the
  // writers.
  set_cursor(1, kBodyTop + 1);
  const TextLines& lines = *view.lines;
  Pos line = view.top;
  for (int row = kBodyTop; row < kBodyTop + body_rows(); ++row) {
    // Once line is end() it stays there, so the remaining rows are blanked and nothing of the
    // previous page is left.
    if (line == lines.end()) {
      write_full_line(row, 0, colour(colour_text), "", 0);
      continue;
    }
    // Text wider than the screen is cut, not wrapped: one line takes one row, which the offset
    // arithmetic relies on.
    const int length = std::min(static_cast<int>(line->length()), screen_cols());
    write_full_line(row, 0, line_colour(line->flags), line->text, length);
    line = next_visible_line(lines, line);
  }
}

}  // namespace ketlo
