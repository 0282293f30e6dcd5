// The scrolling body of the reader: rows 5 to screen_rows() - 2 show the message's display
// lines from a scroll offset, each in the colour of its kind, and the status line shows how
// far down the page reaches.
//
// Control lines count as lines only while kludges are shown (opt_show_kludges). The view
// keeps the line at its offset and the last line, so that drawing and scrolling cost only the
// lines shown and moved over, whatever the length of the message.
#pragma once
#include <cstdint>

#include "message/message.h"

namespace ketlo {

// An empty list for views that show no message yet.
const TextLines& no_lines();

// The view holds positions in the message's lines: the message must outlive the view (or the
// view be attached again) and no line the view points at may be erased meanwhile.
struct BodyView {
  using Pos = TextLines::const_iterator;
  const TextLines* lines = &no_lines();  // the message's display lines
  int count = 0;                         // visible lines
  int offset = 0;                        // index (among visible lines) of the first line shown
  Pos top = lines->end();                // the visible line at offset; end() when offset >= count
  Pos last = lines->end();               // the last visible line; end() when there is none
};

// Rows of the body on the current screen (screen_rows() - 6).
int body_rows();

// True when the line shows in the body under the current kludge setting.
bool line_visible(const TextLine& line);

// Takes the message's lines and counts the visible ones; the offset goes back to 0.
void body_attach(BodyView& view, const TextLines& lines);
// Counts again (after the kludge setting changed) keeping the offset within the text.
void body_recount(BodyView& view);

// Moves the offset (not below 0), walking from the nearest line the view knows.
void body_set_offset(BodyView& view, int offset);

// The scroll commands. line_down stops at the last full page; page moves overlap by one line;
// page_down moves only while the text goes on below the body.
void body_line_up(BodyView& view);
void body_line_down(BodyView& view);
void body_page_up(BodyView& view);
void body_page_down(BodyView& view);
void body_text_top(BodyView& view);
void body_text_end(BodyView& view);
// True when lines follow below the last body row.
bool body_more_below(const BodyView& view);

// How far the page reaches: (offset + body rows) * 100 / count, at most 100; 100 without lines.
unsigned body_percentage(const BodyView& view);

// The colour slot of a line by its flags: found word, text, quote, control, origin or tear.
uint8_t line_colour(uint8_t flags);

// Draws the percentage ("%3u%%" at the bottom row, column 38) and the body rows: the lines
// from the offset, padded with blanks to the full width, then blank rows in colour_text.
// The cursor goes to row 5, column 0.
void draw_body(const BodyView& view);

}  // namespace ketlo
