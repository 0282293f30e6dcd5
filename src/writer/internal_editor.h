// The internal editor: the full-screen editor in which the body of a message is written.
//
// It edits a TextLines list (one TextLine per screen line, kLineParagraphEnd where a paragraph
// ends, kLineQuote on quoted lines), rewraps the paragraph being typed in as one types, keeps
// quoted paragraphs quoted, and offers line and block commands, undo and redo, a paste from
// the terminal taken as text, import and export of text files, the header screen and the save
// menu. One editor runs at a time. Nothing is written to a base here; a terminal hang-up while
// editing writes the text to the rescue file (msgtxt.ket in the configuration directory)
// before the program ends.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "config/commands.h"
#include "core/area.h"
#include "message/message.h"
#include "message/text_lines.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Edits `lines` (moved in; an empty list starts as one empty line that ends a paragraph) for
// `record` in `area_record` (`area` is the open area, may be null). The cursor starts on line
// start_line + 1 (start_line = the number of lines written before the quoted text). The header
// screen (cmd_edit_header) changes record.header; the save menu changes record.state.
// Returns the edited lines (the caller owns them) on save, or nothing when the user threw the
// message away (cmd_edit_abort, confirmed when opt_confirm_abort is set).
std::optional<TextLines> edit_text(TextLines lines, AreaRecord& area_record, MsgArea* area,
                                   MessageRecord& record, int start_line);

// Runs edit_text and turns the lines into the message text: the lines of one paragraph joined
// (a blank put between two pieces when neither side has one, none behind a line cut inside a
// word), a CR after each paragraph end,
// in a chain of TextBlocks(4096, 1024, 8192). Nothing when the message was thrown away.
std::optional<TextBlocks> run_internal_editor(TextLines lines, AreaRecord& area_record,
                                              MsgArea* area, MessageRecord& record, int start_line);

// The same joining alone (used by run_internal_editor; lines are consumed).
TextBlocks editor_lines_to_text(TextLines& lines);

struct Editor;
enum class EditorOutcome : uint8_t;

// The editor's command rows: each row's handler says whether the editor goes on, saves or
// aborts.
using EditorCommand = CommandRow<Editor, EditorOutcome>;

// Every editor command, by code from cmd_edit_line_start down. A code of no row is ignored.
std::span<const EditorCommand> editor_commands();

}  // namespace ketlo
