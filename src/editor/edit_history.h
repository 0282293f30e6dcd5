// Undo and redo of the last edits in the internal editor.
//
// A step remembers the lines a command changed, as they were, and how many lines took their
// place: begin() copies the range the command may change (the cursor's paragraphs for typing
// and line commands, the whole text for the block commands and imports), end() counts what
// stands there afterwards. Steps cost the lines they cover, never the text. Typed characters
// join one step per word, so that undo takes back a word at a time.
#pragma once
#include <cstddef>
#include <deque>
#include <vector>

#include "editor/editor_text.h"

namespace ketlo {

// Steps kept; the oldest is dropped beyond this, or when the steps together hold more lines
// than kUndoLinesMax (block commands on a long text keep the whole text per step).
inline constexpr size_t kUndoStepsMax = 500;
inline constexpr size_t kUndoLinesMax = 100000;

class EditHistory {
 public:
  enum class Scope { local, whole };

  // Before a command that may change the text. typed: the character when the command types
  // one (it may then join the step before), else 0.
  void begin(const EditorText& text, Scope scope, int typed = 0);
  // After it: keeps a step when the text changed.
  void end(const EditorText& text);

  // Take back the newest step / do again the newest step taken back. False when there is none.
  bool undo(EditorText& text);
  bool redo(EditorText& text);

  size_t undo_count() const { return undo_.size(); }
  size_t lines_kept() const { return lines_kept_; }
  size_t redo_count() const { return redo_.size(); }

 private:
  struct Step {
    int first = 1;                 // line number of the first line covered
    std::vector<TextLine> before;  // the lines as they were
    size_t after_count = 0;        // lines that stand there now
    int cursor_line = 1, cursor_after_line = 1;
    size_t cursor_column = 0, cursor_after_column = 0;
  };
  bool apply(EditorText& text, std::deque<Step>& from, std::deque<Step>& to);
  void drop_redo();

  // The step being recorded.
  bool open_ = false;
  bool at_start_ = false;  // the range starts at the first line
  LinePos before_first_;   // the line before the range (when not at_start_)
  LinePos after_last_;     // the line after the range (may be the end)
  Step pending_;
  int typed_ = 0;
  int last_typed_ = 0;  // the character typed by the newest step, 0 when it typed none
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  size_t lines_kept_ = 0;  // the lines held by the steps of both lists
};

}  // namespace ketlo
