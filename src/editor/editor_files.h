// The internal editor's file commands: a text file imported below the cursor line, and the text
// or the block written to a file (formatted: one line per screen line; raw: paragraphs).
#pragma once

#include "core/area.h"
#include "editor/editor_text.h"
#include "message/message.h"

namespace ketlo {

// Asks for a file name and puts the file's lines, wrapped to the editor's width, below the
// cursor line. Failures are shown in a box; the text stays as it was.
void import_file(EditorText& text);

// Asks for a file name and writes the whole text (block 0) or the block (block 1) to it: raw 1
// writes each line's text with a carriage return after each paragraph end only, raw 0 each
// line followed by a line end. An existing file is appended to or replaced as the user says.
void write_text_to_file(const EditorText& text, bool block, bool raw);

// Forgets the name last imported (tests).
void reset_editor_files();

}  // namespace ketlo
