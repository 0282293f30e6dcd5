// The text in the internal editor and every command that changes it or moves in it, without
// the screen: the line list, the cursor, the view (top line and cursor row), the marked block
// and the stack of deleted lines.
//
// Cost. Every command here costs time in proportion to what it changes, never to the length
// of the text: positions are list iterators, the line number and the cursor row are kept up to
// date as the cursor moves, a rewrap takes the rest of one paragraph, and the block is walked
// only from its first to its last line. Only the block commands, text end and the bulk edits
// (delete quote, import) walk further, as far as they must.
//
// The current line is edited in place: its TextLine is the edit buffer. Every change of a
// line's text goes through set_text(), which keeps the quote kind right.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "message/text_lines.h"

namespace ketlo {

// Inside the editor only: the line belongs to the marked block. (Outside the editor the same
// bit marks a search hit; the editor's lines never carry that meaning.)
inline constexpr uint8_t kLineBlock = 0x80;

// Deleted lines kept for undelete.
inline constexpr size_t kDeletedLinesMax = 50;

// The widest a typed paragraph is wrapped, whatever the terminal's width: message lines stay
// readable for every reader of the message.
inline constexpr int kEditorWrapMax = 80;
// Quoted paragraphs are rewrapped to this width minus their prefix.
inline constexpr int kQuoteWrapWidth = 73;

class EditorText {
 public:
  // Takes the lines; an empty list becomes one empty line that ends a paragraph. The cursor
  // starts on the first line, row 0, column 0. width: the screen columns; rows: text rows.
  EditorText(TextLines lines, int width, int rows);

  // ---- State.
  TextLines& lines() { return lines_; }
  const TextLines& lines() const { return lines_; }
  LinePos current() const { return current_; }
  LinePos top() const { return top_; }
  int line_number() const { return line_number_; }  // 1-based
  int row() const { return row_; }                  // 0-based text row of the cursor
  size_t column() const { return column_; }
  bool insert_mode() const { return insert_; }
  int text_rows() const { return rows_; }
  // The wrap width: the screen columns, at most kEditorWrapMax.
  int wrap_width() const { return width_; }
  bool has_block() const { return block_first_ != lines_.end(); }
  size_t deleted_count() const { return deleted_.size(); }

  // A new geometry: the cursor keeps its line and column; its row is kept where it fits.
  void set_geometry(int width, int rows);
  // Puts the cursor on line `number` (1-based, clamped) at `column` (cut to the line), keeping
  // the cursor row when possible. Walks from the cursor: costs the distance.
  void go_to(int number, size_t column);
  // Puts the cursor's row at `row` (clamped) by moving the view.
  void set_row(int row);

  // ---- Typing.
  void type_char(uint8_t c);
  // Inserts text at the cursor as typed text: a CR (or LF) ends a paragraph, a tab is three
  // blanks, other control characters are dropped; every paragraph touched is wrapped once.
  void insert_text(std::string_view text);

  // ---- Commands (the editor's command words name them).
  void line_start() { column_ = 0; }
  void line_end() { column_ = current_->length(); }
  void text_start();
  void text_end();
  void screen_top();
  void screen_bottom();
  bool up();
  bool down();
  void right();
  void left();
  void page_up();
  void page_down();
  void word_left();
  void word_right();
  void newline();
  void delete_char();
  void backspace();
  void tab();
  void toggle_insert() { insert_ = !insert_; }
  void delete_eol();
  void delete_word_left();
  void delete_word_right();
  void delete_line();
  void undelete_line();
  void duplicate_line();
  void delete_quote();
  void block_mark();
  void block_unmark();
  void block_delete();
  // False when refused (the line after the cursor line is in the block) or there is no block.
  bool block_copy();
  bool block_move();
  // Puts lines below the cursor line (an import); the cursor stays.
  void insert_lines_below(TextLines&& lines);

  // ---- For undo: the lines a command may change, as a range of whole lines.
  // The range around the cursor that the typing and line commands stay within: from the line
  // before the cursor line to the end of the paragraph after the cursor's paragraph.
  void local_range(LinePos& first, LinePos& last) const;
  // Replaces `count` lines from line `number` (1-based) by `replacement` and puts the cursor
  // on line cursor_line at cursor_column. The block is removed first.
  void replace_lines(int number, size_t count, TextLines&& replacement, int cursor_line,
                     size_t cursor_column);

  // Consistency check for tests: the line number, row and top agree with the list.
  bool consistent() const;

 private:
  void set_text(LinePos line, std::string text);
  static void set_kind(TextLine& line);
  bool ends_paragraph(LinePos line) const { return line->flags & kLineParagraphEnd; }
  void reflow(int c, bool insert);
  // Rewraps the paragraph from line `from` on with the cursor `offset` characters into its
  // text (from's text first); returns nothing, puts the cursor.
  void rewrap_from(LinePos from, size_t offset, bool cursor_here);
  // Moves the cursor to `line`, which is `delta` lines after (or before) the cursor line.
  void move_cursor(LinePos line, int delta);
  void scroll_to_cursor();
  void clear_block_marks();
  // Erases lines [first, last] (inclusive), keeping the cursor, top and block valid: the cursor
  // goes to the line after them (or before, at the end). Returns the number erased.
  size_t erase_lines(LinePos first, LinePos last);
  // Line numbers and view from scratch (after bulk edits): costs the text's length.
  void recount();
  void push_deleted(std::string text);
  bool in_block(LinePos line) const { return line->flags & kLineBlock; }

  TextLines lines_;
  LinePos current_;
  LinePos top_;
  int line_number_ = 1;
  int row_ = 0;
  size_t column_ = 0;
  bool insert_ = true;
  int width_ = kEditorWrapMax;
  int rows_ = 23;
  // The block: the line marked first (its anchor) and the first and last line, in text order.
  LinePos block_anchor_;
  LinePos block_first_;
  LinePos block_last_;
  std::deque<std::string> deleted_;
};

}  // namespace ketlo
