// The outside editor: the editor the user configured (EDITOR) edits ketlo.msg in the
// configuration directory, and the saved file is read back into a message body with the
// paragraph rules (short lines end their line, long lines join into paragraphs).
#pragma once
#include <optional>
#include <string>

#include "message/txtblock.h"

namespace ketlo {

// Runs the editor on ketlo.msg, which holds the starting text. None when it could not be
// started ("Error spawning editor (%s)!"), when with check_unchanged the user left it without
// saving, or when the file cannot be read ("Can't open input file!"). The file is deleted once
// read back.
std::optional<TextBlocks> run_outside_editor(bool check_unchanged, const std::string& area_tag);

// The paragraph rules over a text file's lines; `short_line` is the length below which a line
// ends its line.
TextBlocks read_back_paragraphs(std::FILE* file, size_t short_line);

}  // namespace ketlo
