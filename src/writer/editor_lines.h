// The internal editor's starting lines: the pieces of the starting text wrapped into editor
// lines as they arrive, a piece that continues a line without a hard end joined to it, and a
// quoted paragraph's continuation lines quoted with its prefix.
#pragma once
#include <string_view>

#include "message/text_lines.h"
#include "writer/starting_text.h"

namespace ketlo {

// Adds a piece of text to the end of lines.
void append_to_editor(TextLines& lines, std::string_view text);

// A sink into an editor line list.
class EditorLinesSink final : public TextSink {
 public:
  explicit EditorLinesSink(TextLines& lines) : lines_(lines) {}
  void emit(std::string_view piece) override { append_to_editor(lines_, piece); }
  int line_count() const override { return static_cast<int>(lines_.size()); }
  bool is_file() const override { return false; }

 private:
  TextLines& lines_;
};

}  // namespace ketlo
