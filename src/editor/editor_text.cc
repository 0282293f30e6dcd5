// The text in the internal editor and its commands.
#include "editor/editor_text.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "editor/paragraph.h"
#include "message/wrap.h"

namespace ketlo {
namespace {

// Tab stops lie at columns 0, 3, 6 and so on, counted from 0.
constexpr int kTabStop = 3;

TextLine empty_line() {
  TextLine line;
  line.flags = kLineNormal | kLineParagraphEnd;
  return line;
}

// Folds the letters A to Z only; other bytes must match exactly. "JD> " and "jd> " count as the
// same quote prefix.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

std::string_view trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Length of the first word of a line: up to a blank, ".", "!" or "?".
size_t first_word(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] != ' ' && text[n] != '.' && text[n] != '!' && text[n] != '?')
    ++n;
  return n;
}

}  // namespace

// Sets up what the commands rely on: at least one line, a kind on every line, and a last line that
// ends its paragraph. lines_.end() in the block positions means no block. The geometry comes last
// because set_row walks back from current_.
EditorText::EditorText(TextLines lines, int width, int rows) : lines_(std::move(lines)) {
  if (lines_.empty()) lines_.push_back(empty_line());
  for (TextLine& line : lines_) {
    line.flags &= static_cast<uint8_t>(~kLineBlock);
    if (line.kind() == 0) line.flags |= kLineNormal;
  }
  lines_.back().flags |= kLineParagraphEnd;
  current_ = top_ = lines_.begin();
  block_anchor_ = block_first_ = block_last_ = lines_.end();
  set_geometry(width, rows);
}

// The lower limits keep width_ - 1 and rows_ at 1 or more. The lines are not wrapped again here.
void EditorText::set_geometry(int width, int rows) {
  width_ = std::clamp(width, 2, kEditorWrapMax);
  rows_ = std::max(rows, 1);
  set_row(row_);
}

void EditorText::set_row(int row) {
  row_ = std::clamp(row, 0, std::min(rows_ - 1, line_number_ - 1));
  top_ = current_;
  for (int i = 0; i < row_; ++i) --top_;
}

// `delta` must be the distance from the current line to `line`; it is not checked. The row moves
// by the same amount, so the view scrolls only once the row would leave the screen.
void EditorText::move_cursor(LinePos line, int delta) {
  current_ = line;
  line_number_ += delta;
  set_row(row_ + delta);
  column_ = std::min(column_, current_->length());
}

// Walks from the cursor line, so the cost is the distance moved. The column is set again at the
// end because move_cursor limits the old column, not the wanted one.
void EditorText::go_to(int number, size_t column) {
  number = std::clamp(number, 1, static_cast<int>(lines_.size()));
  LinePos line = current_;
  int delta = number - line_number_;
  if (delta > 0) {
    std::advance(line, delta);
  } else {
    for (int i = delta; i < 0; ++i) --line;
  }
  move_cursor(line, delta);
  column_ = std::min(column, current_->length());
}

// Counts from the start of the text, for changes away from the cursor that leave current_ valid
// but its number wrong.
void EditorText::recount() {
  line_number_ = static_cast<int>(std::distance(lines_.begin(), current_)) + 1;
  column_ = std::min(column_, current_->length());
  set_row(row_);
}

// Quote is worked out from the text each time; a line that stops being a quote becomes normal,
// while other kinds and the layout and block bits stay.
void EditorText::set_kind(TextLine& line) {
  uint8_t kind = line.kind();
  if (is_quote(line.text)) {
    kind = kLineQuote;
  } else if (kind == kLineQuote || kind == 0) {
    kind = kLineNormal;
  }
  line.flags = static_cast<uint8_t>((line.flags & ~kLineKindMask) | kind);
}

void EditorText::set_text(LinePos line, std::string text) {
  line->text = std::move(text);
  set_kind(*line);
}

// ---- Typing and rewrapping.

void EditorText::type_char(uint8_t c) {
  std::string text = current_->text;
  // A line holds at most width_ - 1 characters here: at width 80, inserting into 78 gives 79, and
  // the next one goes through reflow.
  size_t fits = static_cast<size_t>(width_ - 1);
  if (!insert_ && column_ < fits) {
    if (column_ < text.size()) {
      text[column_] = static_cast<char>(c);
    } else {
      text.push_back(static_cast<char>(c));
    }
  } else if (insert_ && text.size() < fits) {
    text.insert(column_, 1, static_cast<char>(c));
  } else {
    reflow(c, insert_);
    return;
  }
  set_text(current_, std::move(text));
  ++column_;
}

// Joins the text from the cursor line to the end of its paragraph, wraps it and swaps the new
// lines in. Lines above the cursor are not touched, so words do not move up to them. A negative
// `c` rewraps without typing; otherwise the character goes in first and the column advances.
void EditorText::reflow(int c, bool insert) {
  // The lines are erased further down; block positions pointing at them would be left invalid.
  if (in_block(current_)) block_unmark();
  std::string work = current_->text;
  if (c >= 0) {
    if (insert || column_ >= work.size()) {
      work.insert(std::min(column_, work.size()), 1, static_cast<char>(c));
    } else {
      work[column_] = static_cast<char>(c);
    }
    ++column_;
  }
  std::string prefix;
  // Quoted text is wrapped without its prefix, which is then put before each new line. A cursor
  // inside the prefix counts as standing at the first character after it.
  bool quoted = is_quote(work) && quote_prefix(work, prefix);
  size_t offset = column_;
  if (quoted) {
    work.erase(0, prefix.size());
    offset = offset > prefix.size() ? offset - prefix.size() : 0;
  }
  // The rest of the paragraph joins the work text.
  LinePos last = current_;
  while (!ends_paragraph(last) && std::next(last) != lines_.end()) {
    LinePos next = std::next(last);
    if (in_block(next)) block_unmark();
    std::string_view piece = next->text;
    if (quoted && starts_with_nocase(piece, prefix)) piece.remove_prefix(prefix.size());
    // A line cut inside a word continues without a blank.
    if (!piece.empty() && piece.front() != ' ' && !work.empty() && work.back() != ' ' &&
        !(last->flags & kLineCut))
      work += ' ';
    // "one" and "two" join as "one two", but a line marked kLineCut was split inside a word, so
    // "inter" and "national" become "international".
    work += piece;
    last = next;
  }
  int width = quoted ? kQuoteWrapWidth - static_cast<int>(prefix.size()) : width_;
  TextLines fresh = wrap_paragraph(work, width);
  if (quoted) {
    for (TextLine& line : fresh) {
      line.text.insert(0, prefix);
      // Each quote line ends a paragraph of its own; of the wrapping flags just kLineCut is kept,
      // for a later joining.
      line.flags = static_cast<uint8_t>(kLineQuote | kLineParagraphEnd | (line.flags & kLineCut));
    }
  }
  // The cursor: offset characters into the paragraph's text.
  size_t skip = quoted ? prefix.size() : 0;
  LinePos line = fresh.begin();
  int delta = 0;
  // An offset equal to the line's length stays at that line's end: with lines of 10 and 6
  // characters, offset 10 is column 10 of the first and offset 12 is column 2 of the second.
  while (offset > line->length() - skip && std::next(line) != fresh.end()) {
    offset -= line->length() - skip;
    ++line;
    ++delta;
  }
  LinePos after = std::next(last);
  // This erases the old cursor line. `line` points into `fresh` and stays valid, as splice moves
  // list nodes without copying them.
  lines_.erase(current_, after);
  lines_.splice(after, fresh);
  current_ = line;
  line_number_ += delta;
  column_ = std::min(offset + skip, current_->length());
  set_row(row_ + delta);
}

void EditorText::insert_text(std::string_view text) {
  // One entry for each line end plus one: CR, LF and CR LF each split once. Tabs turn into three
  // blanks and other characters below 32 are dropped.
  std::vector<std::string> paragraphs(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      paragraphs.emplace_back();
    } else if (c == '\t') {
      paragraphs.back() += "   ";
    } else if (static_cast<uint8_t>(c) >= 32) {
      paragraphs.back() += c;
    }
  }
  // A lone line end gives two empty entries and so still splits the line.
  if (paragraphs.size() == 1 && paragraphs[0].empty()) return;
  std::string head = current_->text.substr(0, column_);
  std::string tail = current_->text.substr(column_);
  if (paragraphs.size() == 1) {
    set_text(current_, head + paragraphs[0] + tail);
    column_ += paragraphs[0].size();
    reflow(-1, true);
    return;
  }
  // The cursor line's own layout passes to the last inserted piece, because the text after the
  // cursor ends up there and may go on into the next line.
  uint8_t end_layout = current_->flags & kLineLayoutMask;
  set_text(current_, head + paragraphs[0]);
  current_->flags = static_cast<uint8_t>((current_->flags & ~kLineLayoutMask) | kLineParagraphEnd);
  // With the cursor at the end of the first piece, reflow leaves it on the last line that piece
  // wraps to, and the next piece goes below that.
  column_ = current_->length();
  reflow(-1, true);
  // The paragraphs between the first and the last go in whole. `last` is taken before the splice
  // empties `fresh`; a paragraph of 4 lines moves the cursor down 4.
  for (size_t i = 1; i + 1 < paragraphs.size(); ++i) {
    TextLines fresh = wrap_paragraph(paragraphs[i], width_);
    int count = static_cast<int>(fresh.size());
    LinePos last = std::prev(fresh.end());
    lines_.splice(std::next(current_), fresh);
    move_cursor(last, count);
  }
  TextLine rest;
  rest.text = paragraphs.back() + tail;
  rest.flags = end_layout;
  set_kind(rest);
  LinePos line = lines_.insert(std::next(current_), std::move(rest));
  move_cursor(line, 1);
  // The cursor ends between the inserted text and the old rest of the line; reflow carries it
  // along if that line wraps.
  column_ = paragraphs.back().size();
  reflow(-1, true);
}

// ---- Moving.

void EditorText::text_start() {
  current_ = lines_.begin();
  line_number_ = 1;
  column_ = 0;
  set_row(0);
}

void EditorText::text_end() {
  int delta = static_cast<int>(lines_.size()) - line_number_;
  move_cursor(std::prev(lines_.end()), delta);
}

void EditorText::screen_top() {
  move_cursor(top_, -row_);
  column_ = 0;
}

void EditorText::screen_bottom() {
  LinePos line = current_;
  int delta = 0;
  // Stops early at the end of the text when it does not fill the screen.
  while (row_ + delta < rows_ - 1 && std::next(line) != lines_.end()) {
    ++line;
    ++delta;
  }
  move_cursor(line, delta);
  column_ = 0;
}

bool EditorText::up() {
  if (current_ == lines_.begin()) return false;
  move_cursor(std::prev(current_), -1);
  return true;
}

bool EditorText::down() {
  if (std::next(current_) == lines_.end()) return false;
  move_cursor(std::next(current_), 1);
  return true;
}

void EditorText::right() {
  if (column_ < current_->length()) {
    ++column_;
  } else if (down()) {
    column_ = 0;
  }
}

void EditorText::left() {
  if (column_ > 0) {
    --column_;
  } else if (up()) {
    column_ = current_->length();
  }
}

// Moves rows_ - 1 lines, so one line of overlap remains. The row is kept, unlike in move_cursor,
// which makes the text scroll under the cursor; near the start set_row lowers it.
void EditorText::page_up() {
  int page = std::max(rows_ - 1, 1);
  LinePos line = current_;
  int delta = 0;
  while (delta > -page && line != lines_.begin()) {
    --line;
    --delta;
  }
  current_ = line;
  line_number_ += delta;
  column_ = std::min(column_, current_->length());
  set_row(row_);
}

void EditorText::page_down() {
  int page = std::max(rows_ - 1, 1);
  LinePos line = current_;
  int delta = 0;
  while (delta < page && std::next(line) != lines_.end()) {
    ++line;
    ++delta;
  }
  current_ = line;
  line_number_ += delta;
  column_ = std::min(column_, current_->length());
  set_row(row_);
}

// Passes blanks, line starts and empty lines first, then goes back to the start of the word
// reached.
void EditorText::word_left() {
  for (;;) {
    if (column_ == 0) {
      if (!up()) return;
      column_ = current_->length();
    } else if (current_->text[column_ - 1] == ' ') {
      --column_;
    } else {
      break;
    }
  }
  while (column_ > 0 && current_->text[column_ - 1] != ' ') --column_;
}

// The end of a line also ends a word; empty lines and leading blanks are passed until a word or
// the end of the text is reached.
void EditorText::word_right() {
  while (column_ < current_->length() && current_->text[column_] != ' ') ++column_;
  for (;;) {
    if (column_ >= current_->length()) {
      if (!down()) return;
      column_ = 0;
      if (!current_->text.empty() && current_->text[0] != ' ') return;
    } else if (current_->text[column_] == ' ') {
      ++column_;
    } else {
      return;
    }
  }
}

// ---- Line ends.

void EditorText::newline() {
  // In overwrite mode the line is not split: the cursor goes to the start of the next line, which
  // is added when there is none.
  if (!insert_) {
    if (std::next(current_) == lines_.end()) lines_.push_back(empty_line());
    down();
    column_ = 0;
    return;
  }
  if (column_ >= current_->length()) {
    current_->flags |= kLineParagraphEnd;
    LinePos line = lines_.insert(std::next(current_), empty_line());
    // A line added between two block lines must carry the mark too; after the block's last line it
    // lies outside.
    if (in_block(current_) && current_ != block_last_) line->flags |= kLineBlock;
    move_cursor(line, 1);
    column_ = 0;
    return;
  }
  // Splitting at column 0 leaves an empty line here; without this flag a reflow from the line
  // above would run on into it.
  if (column_ == 0 && current_ != lines_.begin()) std::prev(current_)->flags |= kLineParagraphEnd;
  const std::string& text = current_->text;
  std::string head = text.substr(0, column_);
  std::string tail = text.substr(column_);
  std::string prefix;
  bool quoted = current_->kind() == kLineQuote && quote_prefix(text, prefix);
  size_t new_column = 0;
  // Both halves stay quoted: with prefix "JD> ", splitting "JD> one two" at column 8 gives "JD>
  // one " and "JD> two", cursor at column 4.
  if (quoted && column_ >= prefix.size()) {
    if (!starts_with_nocase(tail, prefix)) tail.insert(0, prefix);
    new_column = prefix.size();
  }
  // A split just after the prefix leaves an empty line, not a bare prefix.
  if (quoted && trim_right(head) == trim_right(prefix)) head.clear();
  TextLine next;
  next.text = std::move(tail);
  next.flags = current_->flags & static_cast<uint8_t>(kLineLayoutMask | kLineBlock);
  set_kind(next);
  if (quoted && new_column > 0) next.flags = (next.flags & ~kLineKindMask) | kLineQuote;
  set_text(current_, std::move(head));
  current_->flags = static_cast<uint8_t>((current_->flags & ~kLineCut) | kLineParagraphEnd);
  LinePos line = lines_.insert(std::next(current_), std::move(next));
  // The new half copied the block mark. The reflow below unmarks the block, and clearing reaches
  // no further than block_last_, so the mark would otherwise remain.
  if (block_last_ == current_) block_last_ = line;
  move_cursor(line, 1);
  column_ = new_column;
  reflow(-1, insert_);
}

// Inside a line removes one character; at its end joins the next line by dropping the paragraph
// end. The paragraph is wrapped again only when the next line's first word now fits.
void EditorText::delete_char() {
  std::string text = current_->text;
  if (column_ < text.size()) {
    text.erase(column_, 1);
    set_text(current_, std::move(text));
    if (ends_paragraph(current_)) return;
  } else {
    LinePos next = std::next(current_);
    if (next == lines_.end()) return;
    current_->flags &= static_cast<uint8_t>(~kLineParagraphEnd);
    if (!text.empty() && text.back() != ' ' && !next->text.empty()) {
      text += ' ';
      set_text(current_, std::move(text));
    }
  }
  LinePos next = std::next(current_);
  if (next == lines_.end()) return;
  size_t room = static_cast<size_t>(width_ - 1);
  // At width 80 a line of 70 takes a first word of 9 (79 in all) but not of 10; in that case the
  // lines stay as they are.
  if (current_->length() + first_word(next->text) <= room) reflow(-1, insert_);
}

void EditorText::backspace() {
  if (column_ == 0 && current_ == lines_.begin()) return;
  left();
  delete_char();
}

void EditorText::tab() {
  // From column 4 the target is (4 / 3 + 1) * 3 = 6, so insert mode types two blanks.
  size_t target = (column_ / kTabStop + 1) * kTabStop;
  if (insert_) {
    for (size_t n = target - column_; n > 0; --n) type_char(' ');
    return;
  }
  if (column_ == current_->length() && ends_paragraph(current_) &&
      current_->length() < static_cast<size_t>(width_ - 4))
    type_char(' ');
  column_ = std::max(column_, std::min(target, current_->length()));
}

// ---- Deleting.

void EditorText::delete_eol() {
  if (column_ >= current_->length()) return;
  // The layout flags stay, so a line inside a paragraph still runs on into the next. The removed
  // text does not go to the deleted lines.
  set_text(current_, current_->text.substr(0, column_));
}

void EditorText::delete_word_left() {
  if (column_ > 0) {
    const std::string& text = current_->text;
    // Blanks before the cursor go first, then the word: "one two  " with the cursor at its end
    // becomes "one ".
    size_t start = column_;
    while (start > 0 && text[start - 1] == ' ') --start;
    while (start > 0 && text[start - 1] != ' ') --start;
    std::string rest = text;
    rest.erase(start, column_ - start);
    set_text(current_, std::move(rest));
    column_ = start;
    reflow(-1, insert_);
    return;
  }
  if (current_ == lines_.begin()) return;
  up();
  // At column 0 no character is removed; the line just joins the paragraph above.
  current_->flags &= static_cast<uint8_t>(~kLineParagraphEnd);
  column_ = current_->length();
  reflow(-1, insert_);
}

void EditorText::delete_word_right() {
  const std::string& text = current_->text;
  if (column_ >= text.size()) {
    delete_char();
    return;
  }
  // Takes the word and the blanks after it, or just the blanks when standing on one: "one two
  // three" at column 4 becomes "one three".
  size_t end = column_;
  if (text[end] != ' ') {
    while (end < text.size() && text[end] != ' ') ++end;
  }
  while (end < text.size() && text[end] == ' ') ++end;
  std::string rest = text;
  rest.erase(column_, end - column_);
  set_text(current_, std::move(rest));
  reflow(-1, insert_);
}

void EditorText::push_deleted(std::string text) {
  if (deleted_.size() == kDeletedLinesMax) deleted_.pop_front();
  deleted_.push_back(std::move(text));
}

// The last line is emptied instead of erased, so the text keeps a line. A block of just this line
// is unmarked first, as the emptied line would keep its mark.
void EditorText::delete_line() {
  bool last_line = std::next(current_) == lines_.end();
  if (last_line && current_->text.empty()) return;
  push_deleted(current_->text);
  if (has_block() && block_first_ == current_ && block_last_ == current_) block_unmark();
  if (last_line) {
    set_text(current_, std::string());
    column_ = 0;
    return;
  }
  erase_lines(current_, current_);
}

void EditorText::undelete_line() {
  if (deleted_.empty()) return;
  TextLine line;
  line.text = std::move(deleted_.back());
  deleted_.pop_back();
  line.flags = kLineParagraphEnd;
  set_kind(line);
  if (in_block(current_) && current_ != block_first_) line.flags |= kLineBlock;
  // The line goes in above the cursor line and takes over its number, so line_number_ does not
  // change.
  current_ = lines_.insert(current_, std::move(line));
  column_ = std::min(column_, current_->length());
  set_row(row_);
}

void EditorText::duplicate_line() {
  LinePos copy = lines_.insert(std::next(current_), *current_);
  // The copy takes the block mark along with the other flags, so the block's end has to move onto
  // it.
  if (block_last_ == current_) block_last_ = copy;
  move_cursor(copy, 1);
}

// Notes which of the cursor and block positions lie in the range, moves the block positions to
// surviving lines and only then erases, since erasing invalidates positions on the erased lines.
size_t EditorText::erase_lines(LinePos first, LinePos last) {
  LinePos after = std::next(last);
  bool cursor_in = false;
  int cursor_index = 0;
  bool first_hit = false, last_hit = false, anchor_hit = false;
  size_t count = 0;
  for (LinePos line = first; line != after; ++line, ++count) {
    if (line == current_) {
      cursor_in = true;
      cursor_index = static_cast<int>(count);
    }
    first_hit |= line == block_first_;
    last_hit |= line == block_last_;
    anchor_hit |= line == block_anchor_;
  }
  if (first_hit && last_hit) {
    block_anchor_ = block_first_ = block_last_ = lines_.end();
  } else if (first_hit) {
    block_first_ = after;
  } else if (last_hit) {
    block_last_ = std::prev(first);
  }
  if (anchor_hit && has_block()) block_anchor_ = block_first_;
  LinePos before = first == lines_.begin() ? lines_.end() : std::prev(first);
  lines_.erase(first, after);
  if (lines_.empty()) {
    lines_.push_back(empty_line());
    current_ = lines_.begin();
    line_number_ = 1;
  } else if (cursor_in) {
    if (after != lines_.end()) {
      current_ = after;
      line_number_ -= cursor_index;
    } else {
      current_ = before;
      line_number_ -= cursor_index + 1;
    }
  }
  lines_.back().flags |= kLineParagraphEnd;
  // With the cursor outside the erased lines its line number is the caller's to put right.
  if (cursor_in) {
    column_ = std::min(column_, current_->length());
    set_row(row_);
  }
  return count;
}

void EditorText::delete_quote() {
  // Starts at the cursor line if it is a quote with text, else one line below. The run takes in
  // empty lines and stops at the first other line that is not a quote.
  LinePos start =
      current_->kind() == kLineQuote && !current_->text.empty() ? current_ : std::next(current_);
  LinePos last = lines_.end();
  for (LinePos line = start; line != lines_.end(); ++line) {
    if (line->kind() != kLineQuote && !line->text.empty()) break;
    last = line;
  }
  // Nothing found: returning before block_unmark keeps the user's block.
  if (last == lines_.end()) return;
  block_unmark();
  for (LinePos line = start; line != std::next(last); ++line) line->flags |= kLineBlock;
  block_anchor_ = block_first_ = start;
  block_last_ = last;
  block_delete();
}

// ---- Blocks.

void EditorText::clear_block_marks() {
  if (!has_block()) return;
  for (LinePos line = block_first_; line != std::next(block_last_); ++line)
    line->flags &= static_cast<uint8_t>(~kLineBlock);
}

void EditorText::block_unmark() {
  // Clearing the marks walks from block_first_ to block_last_, so it comes before the positions
  // are reset.
  clear_block_marks();
  block_anchor_ = block_first_ = block_last_ = lines_.end();
}

// The first call sets the anchor; later ones stretch the block from it to the cursor, either way.
// Anchor 10 with the cursor on 7 marks 7 to 10; a further call on 12 marks 10 to 12.
void EditorText::block_mark() {
  if (!has_block()) {
    current_->flags |= kLineBlock;
    block_anchor_ = block_first_ = block_last_ = current_;
    return;
  }
  clear_block_marks();
  // Which way the cursor lies from the anchor: walk both ways at once, so that this costs the
  // size of the block, not the text.
  LinePos forward = block_anchor_;
  LinePos backward = block_anchor_;
  bool after = true;
  for (;;) {
    if (forward == current_) break;
    if (backward == current_) {
      after = false;
      break;
    }
    if (forward != lines_.end()) ++forward;
    if (backward != lines_.begin()) --backward;
  }
  block_first_ = after ? block_anchor_ : current_;
  block_last_ = after ? current_ : block_anchor_;
  for (LinePos line = block_first_; line != std::next(block_last_); ++line)
    line->flags |= kLineBlock;
}

void EditorText::block_delete() {
  if (!has_block()) return;
  LinePos first = block_first_;
  LinePos last = block_last_;
  block_anchor_ = block_first_ = block_last_ = lines_.end();
  // Asked before erasing, while the cursor line still exists. With the cursor outside, erase_lines
  // leaves its number alone and recount works it out again.
  bool cursor_in = in_block(current_);
  erase_lines(first, last);
  if (!cursor_in) recount();
}

bool EditorText::block_copy() {
  if (!has_block()) return false;
  LinePos next = std::next(current_);
  // Refuses a copy that would land inside the block or directly above it; below the block's last
  // line it is allowed.
  if (next != lines_.end() && in_block(next)) return false;
  TextLines copy;
  for (LinePos line = block_first_; line != std::next(block_last_); ++line) {
    copy.push_back(*line);
    copy.back().flags &= static_cast<uint8_t>(~kLineBlock);
  }
  if (next == lines_.end()) current_->flags |= kLineParagraphEnd;
  lines_.splice(next, copy);
  lines_.back().flags |= kLineParagraphEnd;
  return true;
}

bool EditorText::block_move() {
  // A refused copy deletes nothing, so the block is not lost.
  if (!block_copy()) return false;
  block_delete();
  return true;
}

void EditorText::insert_lines_below(TextLines&& lines) {
  if (lines.empty()) return;
  lines_.splice(std::next(current_), lines);
  lines_.back().flags |= kLineParagraphEnd;
}

// ---- Undo support.

void EditorText::local_range(LinePos& first, LinePos& last) const {
  auto paragraph_end = [this](LinePos line) {
    while (!(line->flags & kLineParagraphEnd) && std::next(line) != lines_.end()) ++line;
    return line;
  };
  // Covers what a local command may touch: the line above, which backspace can join, the cursor's
  // paragraph, and the one after it, which deleting at a line end can draw in.
  first = current_ == lines_.begin() ? current_ : std::prev(current_);
  last = paragraph_end(current_);
  if (std::next(last) != lines_.end()) last = paragraph_end(std::next(last));
}

void EditorText::replace_lines(int number, size_t count, TextLines&& replacement, int cursor_line,
                               size_t cursor_column) {
  // Block positions on lines about to be erased would become invalid.
  block_unmark();
  go_to(number, 0);
  LinePos after = current_;
  for (size_t i = 0; i < count && after != lines_.end(); ++i) ++after;
  size_t inserted = replacement.size();
  lines_.erase(current_, after);
  lines_.splice(after, replacement);
  if (lines_.empty()) lines_.push_back(empty_line());
  // The old cursor line is gone, so the first new line is found by walking back from `after` over
  // the inserted ones.
  LinePos line = after;
  for (size_t i = 0; i < inserted; ++i) --line;
  int number_now = line_number_;
  if (line == lines_.end()) {
    line = std::prev(line);
    --number_now;
  }
  current_ = line;
  line_number_ = std::max(number_now, 1);
  lines_.back().flags |= kLineParagraphEnd;
  // go_to walks relative to the cursor, so current_ and line_number_ must agree before this call.
  go_to(cursor_line, cursor_column);
}

// Checks that line number, row, top line and column agree with the cursor position; block marks
// and paragraph flags are not looked at.
bool EditorText::consistent() const {
  TextLines::const_iterator cursor = current_;
  if (std::distance(lines_.cbegin(), cursor) + 1 != line_number_) return false;
  if (row_ < 0 || row_ >= rows_ || row_ > line_number_ - 1) return false;
  LinePos top = current_;
  for (int i = 0; i < row_; ++i) --top;
  return top == top_ && column_ <= current_->length();
}

}  // namespace ketlo
