// The internal editor's room: the text being edited and every command on it, undo and redo,
// the file commands and the paragraph rules, without the writer around them. It sits on
// message/ and ui/ (with outside/'s file picker for the import) and includes no screen room
// that writes, reads or searches messages; the writer hosts it (writer/internal_editor: the
// screen and key loop) and fills it with the starting text (writer/editor_lines).
//
// Files of this folder:
//   editor_text.h/.cc    EditorText: the line list, the cursor, the view, the block and the
//                        deleted lines, and every command that changes or moves in them
//   edit_history.h/.cc   undo and redo of the last edits, a word of typing at a time
//   editor_files.h/.cc   a text file imported below the cursor; the text or the block written
//                        to a file
//   paragraph.h/.cc      quote_prefix, wrap_paragraph: the paragraph rules, shared with the
//                        text assembly that fills the editor
#pragma once
