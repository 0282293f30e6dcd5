// Undo and redo of the last edits in the internal editor.
#include "editor/edit_history.h"

#include <iterator>
#include <utility>

namespace ketlo {
namespace {

// Steps store lines without the block mark: replace_lines unmarks the block before it puts lines
// back, so a stored mark would return with no block around it.
TextLine without_block(const TextLine& line) {
  TextLine copy = line;
  copy.flags &= static_cast<uint8_t>(~kLineBlock);
  return copy;
}

// Masks the block bit of the current lines, as `before` was saved without it; marking a block
// therefore makes no step. The count is compared first, so `first` stays within the range.
bool same_lines(const std::vector<TextLine>& before, LinePos first, size_t count) {
  if (before.size() != count) return false;
  for (const TextLine& line : before) {
    if (line.text != first->text ||
        line.flags != (first->flags & static_cast<uint8_t>(~kLineBlock)))
      return false;
    ++first;
  }
  return true;
}

}  // namespace

void EditHistory::begin(const EditorText& text, Scope scope, int typed) {
  TextLines& lines = const_cast<EditorText&>(text).lines();
  LinePos first, last;
  if (scope == Scope::whole) {
    first = lines.begin();
    last = std::prev(lines.end());
    pending_.first = 1;
  } else {
    text.local_range(first, last);
    pending_.first = text.line_number() - (first == text.current() ? 0 : 1);
  }
  // The range is held by its neighbours, since the command may erase or replace the lines between
  // them. These two must stay in the list until end() counts from one to the other.
  at_start_ = first == lines.begin();
  if (!at_start_) before_first_ = std::prev(first);
  after_last_ = std::next(last);
  pending_.before.clear();
  for (LinePos line = first; line != after_last_; ++line)
    pending_.before.push_back(without_block(*line));
  pending_.cursor_line = text.line_number();
  pending_.cursor_column = text.column();
  typed_ = typed;
  open_ = true;
}

void EditHistory::end(const EditorText& text) {
  if (!open_) return;
  open_ = false;
  TextLines& lines = const_cast<EditorText&>(text).lines();
  LinePos first = at_start_ ? lines.begin() : std::next(before_first_);
  size_t count = static_cast<size_t>(std::distance(first, after_last_));
  if (same_lines(pending_.before, first, count)) return;
  pending_.after_count = count;
  pending_.cursor_after_line = text.line_number();
  pending_.cursor_after_column = text.column();
  // Redo steps name lines by number in the text as it was, so a new change makes them useless.
  drop_redo();
  // A typed character joins the step before while the word goes on, when it changed only lines
  // that step made.
  bool word_goes_on = typed_ != 0 && last_typed_ != 0 && !(typed_ == ' ' && last_typed_ != ' ');
  // Typing "ab cd" gives two steps, "ab" and " cd": a blank after another character starts a step,
  // a letter after a blank does not.
  if (word_goes_on && !undo_.empty()) {
    Step& last = undo_.back();
    int end_before = pending_.first + static_cast<int>(pending_.before.size());
    if (pending_.first >= last.first &&
        end_before <= last.first + static_cast<int>(last.after_count)) {
      // The older `before` stays, only the count moves on: a step that left 3 lines, with 3 of
      // them now turned into 4, covers 3 - 3 + 4 = 4.
      last.after_count = last.after_count - pending_.before.size() + count;
      last.cursor_after_line = pending_.cursor_after_line;
      last.cursor_after_column = pending_.cursor_after_column;
      last_typed_ = typed_;
      return;
    }
  }
  last_typed_ = typed_;
  lines_kept_ += pending_.before.size();
  undo_.push_back(std::move(pending_));
  pending_ = Step{};
  // The newest step stays even when it alone exceeds the line limit, so the last command can be
  // undone.
  while (undo_.size() > kUndoStepsMax || (lines_kept_ > kUndoLinesMax && undo_.size() > 1)) {
    lines_kept_ -= undo_.front().before.size();
    undo_.pop_front();
  }
}

void EditHistory::drop_redo() {
  for (const Step& step : redo_) lines_kept_ -= step.before.size();
  redo_.clear();
}

bool EditHistory::apply(EditorText& text, std::deque<Step>& from, std::deque<Step>& to) {
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  lines_kept_ -= step.before.size();
  // What stands there now becomes the way back.
  text.go_to(step.first, 0);
  std::vector<TextLine> now;
  LinePos line = text.current();
  for (size_t i = 0; i < step.after_count && line != text.lines().end(); ++i, ++line)
    now.push_back(without_block(*line));
  TextLines replacement(step.before.begin(), step.before.end());
  text.replace_lines(step.first, step.after_count, std::move(replacement), step.cursor_line,
                     step.cursor_column);
  Step back;
  // The way back swaps both sides: a step holding 2 old lines for 3 present ones yields one
  // holding those 3 for 2.
  back.first = step.first;
  back.after_count = step.before.size();
  back.before = std::move(now);
  back.cursor_line = step.cursor_after_line;
  back.cursor_column = step.cursor_after_column;
  back.cursor_after_line = step.cursor_line;
  back.cursor_after_column = step.cursor_column;
  lines_kept_ += back.before.size();
  to.push_back(std::move(back));
  // The next typed character starts its own step instead of joining one from before the undo.
  last_typed_ = 0;
  return true;
}

bool EditHistory::undo(EditorText& text) {
  return apply(text, undo_, redo_);
}

bool EditHistory::redo(EditorText& text) {
  return apply(text, redo_, undo_);
}

}  // namespace ketlo
