// The internal editor: the screen, the key loop and the commands around EditorText.
//
// Drawing. Every pass of the loop draws the header line, all text rows and the status line into
// the cell buffer; the screen layer sends the terminal only the cells that changed, so a key
// costs the drawing of one screen (never of the text) and nothing flickers. The cursor is
// placed on every pass and kept inside the screen: a line longer than the screen is shown
// shifted left so that the cursor column stays in view.
#include "writer/internal_editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include "config/commands.h"
#include "config/config.h"
#include "core/memory.h"
#include "editor/edit_history.h"
#include "editor/editor_files.h"
#include "editor/editor_text.h"
#include "outside/delete_file.h"
#include "outside/os_shell.h"
#include "outside/run_program.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/writers.h"
#include "writer/body_rescue.h"
#include "writer/copy_lines.h"
#include "writer/header_entry.h"
#include "writer/identity.h"
#include "writer/save_menu.h"

namespace ketlo {

struct Editor {
  EditorText text;
  EditHistory history;
  AreaRecord& area_record;
  MsgArea* area;
  MessageRecord& record;
};

enum class EditorOutcome : uint8_t { go_on, save, abort };

namespace {

constexpr uint8_t kParagraphMark = 20;

// One editor runs at a time; the resize and hang-up hooks find it here.
Editor* g_editor = nullptr;

int text_rows() {
  return std::max(screen_rows() - 2, 1);
}

// ---- Drawing.

void draw_header_line(const Editor& editor) {
  const MsgHeader& header = editor.record.header;
  std::string to = header.dest_address_text.empty() ? header.to : header.dest_address_text;
  if (to.size() > 35) to.resize(35);
  std::string subject = header.subject;
  if (subject.empty()) {
    for (size_t i = 0; i < header.attach_list.size(); ++i) {
      if (i > 0) subject += ' ';
      subject += header.attach_list[i].text;
    }
  }
  // "%-0.36s" in the old format: the 0 flag means nothing for a string.
  char line[256];
  std::snprintf(line, sizeof line, "Area: %-15.15s To: %-.36s (%-.70s)",
                editor.area_record.tag.c_str(), to.c_str(), subject.c_str());
  std::string shown = line;
  write_full_line(0, 0, colour(colour_status), shown,
                  static_cast<int>(std::min(shown.size(), static_cast<size_t>(screen_cols()))));
}

void draw_status_line(const Editor& editor) {
  char tail[128];
  std::snprintf(tail, sizeof tail, " Pos: %-3d Line: %-4d             %5s          %s ",
                static_cast<int>(editor.text.column()) + 1, editor.text.line_number(),
                memory_size_text(free_memory()).c_str(),
                editor.text.insert_mode() ? "Insert  " : "TypeOver");
  std::string status = std::string(" F1 = Help ") + static_cast<char>(179) + tail;
  int room = std::max(screen_cols() - 8, 0);
  if (static_cast<int>(status.size()) > room) status.resize(static_cast<size_t>(room));
  status.resize(static_cast<size_t>(room), ' ');
  write_text(screen_rows() - 1, 0, colour(colour_status), status);
  show_clock(true);
}

uint8_t line_colour(const TextLine& line, bool cursor_line) {
  if (line.flags & kLineBlock) return colour(cursor_line ? colour_edit_block : colour_block);
  if (line.kind() == kLineQuote) return colour(cursor_line ? colour_edit_quote : colour_quote);
  return colour(cursor_line ? colour_edit_text : colour_text);
}

// The columns the view is shifted left by, so that the cursor stays on the screen.
size_t view_shift(const EditorText& text) {
  size_t cols = static_cast<size_t>(screen_cols());
  return text.column() >= cols ? text.column() - cols + 1 : 0;
}

void draw_text(const EditorText& text) {
  size_t shift = view_shift(text);
  bool marks = option_set(opt_show_paragraph_marks);
  LinePos line = text.top();
  LinePos end = const_cast<EditorText&>(text).lines().end();
  for (int row = 0; row < text.text_rows(); ++row) {
    int screen_row = row + 1;
    if (line == end) {
      write_clear(screen_row, 0, colour(colour_text), "");
      continue;
    }
    bool cursor_line = line == text.current();
    uint8_t attribute = line_colour(*line, cursor_line);
    std::string_view shown = line->text;
    shown.remove_prefix(std::min(shift, shown.size()));
    write_clear(screen_row, 0, attribute, shown);
    if (marks && (line->flags & kLineParagraphEnd) &&
        shown.size() < static_cast<size_t>(screen_cols()))
      put_char(screen_row, static_cast<int>(shown.size()), colour(colour_edit_mark),
               kParagraphMark);
    ++line;
  }
}

void draw(const Editor& editor) {
  draw_header_line(editor);
  draw_text(editor.text);
  draw_status_line(editor);
  const EditorText& text = editor.text;
  set_cursor(static_cast<int>(text.column() - view_shift(text)) + 1, text.row() + 2);
  set_cursor_shape(text.insert_mode() ? kCursorInsert : kCursorNormal);
}

// Whether a blank joins `line` to the text before it (last: its last character, 0 when there is
// none): pieces of one paragraph get one between them unless either side has a blank, or the
// line before was cut inside a word (then the word goes on).
bool blank_before(char last, bool after_cut, const TextLine& line) {
  return last != 0 && last != '\r' && last != ' ' && !after_cut && !line.text.empty() &&
         line.text.front() != ' ';
}

// A new terminal size: the cursor keeps its line and column, the screen is drawn anew (the
// open windows of a dialog are drawn again over it by the screen layer).
void on_resize() {
  if (!g_editor) return;
  g_editor->text.set_geometry(screen_cols(), text_rows());
  draw(*g_editor);
}

// The terminal hung up while editing: what was typed goes to the rescue file. No box, no key:
// nobody is there to answer. Written aside and renamed, so that an earlier rescue is replaced
// only by a complete one.
void on_hangup() {
  if (!g_editor) return;
  std::string text;
  bool after_cut = false;
  for (const TextLine& line : g_editor->text.lines()) {
    if (blank_before(text.empty() ? 0 : text.back(), after_cut, line)) text += ' ';
    text += line.text;
    if (line.flags & kLineParagraphEnd) text += '\r';
    after_cut = line.flags & kLineCut;
  }
  std::string path = rescue_file_path();
  std::string aside = path + ".new";
  int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool whole = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (whole) {
    ::rename(aside.c_str(), path.c_str());
  } else {
    ::unlink(aside.c_str());
  }
}

// Installs the editor for the hooks and takes it away on every way out.
class EditorScope {
 public:
  explicit EditorScope(Editor& editor) : in_front_(g_editor, editor, on_resize) {
    set_hangup_hook(on_hangup);
  }
  ~EditorScope() {
    set_hangup_hook(nullptr);
    set_cursor_shape(kCursorHidden);
  }
  EditorScope(const EditorScope&) = delete;
  EditorScope& operator=(const EditorScope&) = delete;

 private:
  InFront<Editor> in_front_;
};

// ---- Commands.

using Outcome = EditorOutcome;

// A command that only moves or changes the text, as one step of the history: the block
// commands, zapping quotes and imports may change lines anywhere (Scope::whole), the others
// only around the cursor. A command that can be refused beeps then.
template <auto command, EditHistory::Scope scope = EditHistory::Scope::local>
Outcome edit(Editor& editor) {
  editor.history.begin(editor.text, scope);
  if constexpr (std::is_same_v<decltype((editor.text.*command)()), bool>) {
    if (!(editor.text.*command)()) beep();
  } else {
    (editor.text.*command)();
  }
  editor.history.end(editor.text);
  return Outcome::go_on;
}

// Runs a dialog of another room; the editor goes on.
template <auto dialog>
Outcome dialog_then_go_on(Editor&) {
  dialog();
  return Outcome::go_on;
}

// A paste from the terminal: every key up to the paste's end is text (Enter a paragraph end,
// Tab a tab), inserted in one go and taken back by one undo.
void paste(Editor& editor) {
  std::string pasted;
  for (;;) {
    int key = get_key(false, kContextNone);
    if (key == kKeyPasteEnd) break;
    if (key == kKeyEnter || key == kKeyCtrlEnter) {
      pasted += '\r';
    } else if (key == kKeyTab || (key >= 32 && key <= 255)) {
      pasted += static_cast<char>(key);
    }
  }
  editor.history.begin(editor.text, EditHistory::Scope::local);
  editor.text.insert_text(pasted);
  editor.history.end(editor.text);
}

void type(Editor& editor, int key) {
  editor.history.begin(editor.text, EditHistory::Scope::local, key);
  editor.text.type_char(static_cast<uint8_t>(key));
  editor.history.end(editor.text);
}

void edit_header_command(Editor& editor) {
  int netmail = editor.area_record.kind == kKindNetmail ? 1 : 0;
  screen_push();
  edit_header(editor.area, editor.record, netmail, current_identity().aka, netmail,
              editor.area_record);
  screen_pop();
}

Outcome save(Editor& editor) {
  if (option_set(opt_save_menu) && save_menu(editor.record, 1) != 0) return Outcome::go_on;
  return Outcome::save;
}

Outcome save_from_menu(Editor& editor) {
  return save_menu(editor.record, 1) == 0 ? Outcome::save : Outcome::go_on;
}

Outcome abort_message(Editor&) {
  if (option_set(opt_confirm_abort) && !confirm("Do you really want to dump this message? [y/N]"))
    return Outcome::go_on;
  return Outcome::abort;
}

Outcome undo(Editor& editor) {
  if (!editor.history.undo(editor.text)) beep();
  return Outcome::go_on;
}

Outcome redo(Editor& editor) {
  if (!editor.history.redo(editor.text)) beep();
  return Outcome::go_on;
}

Outcome import(Editor& editor) {
  editor.history.begin(editor.text, EditHistory::Scope::whole);
  import_file(editor.text);
  editor.history.end(editor.text);
  return Outcome::go_on;
}

template <bool block, bool raw>
Outcome write_to_file(Editor& editor) {
  write_text_to_file(editor.text, block, raw);
  return Outcome::go_on;
}

void toggle_paragraph_marks() {
  config().option_flags ^= opt_show_paragraph_marks;
}

constexpr auto kWhole = EditHistory::Scope::whole;

constexpr EditorCommand kEditorCommands[] = {
    {cmd_edit_line_start, "EDITBEGLINE", "cursor to the start of the line",
     edit<&EditorText::line_start>},
    {cmd_edit_line_end, "EDITENDLINE", "cursor to the end of the line",
     edit<&EditorText::line_end>},
    {cmd_edit_text_start, "EDITBEGTEXT", "cursor to the first line of the text",
     edit<&EditorText::text_start>},
    {cmd_edit_text_end, "EDITENDTEXT", "cursor to the last line of the text",
     edit<&EditorText::text_end>},
    {cmd_edit_screen_top, "EDITBEGPAGE", "cursor to the first line on the screen, column 0",
     edit<&EditorText::screen_top>},
    {cmd_edit_screen_bottom, "EDITENDPAGE", "cursor to the last line on the screen, column 0",
     edit<&EditorText::screen_bottom>},
    {cmd_edit_up, "EDITUP", "cursor one line up", edit<&EditorText::up>},
    {cmd_edit_down, "EDITDOWN", "cursor one line down", edit<&EditorText::down>},
    {cmd_edit_right, "EDITRIGHT",
     "cursor one character right; past the end of the line to the start of the next line",
     edit<&EditorText::right>},
    {cmd_edit_left, "EDITLEFT",
     "cursor one character left; at column 0 to the end of the previous line",
     edit<&EditorText::left>},
    {cmd_edit_newline, "EDITENTER",
     "end the paragraph here: split the line at the cursor (or add a new line at the end of a "
     "line)",
     edit<&EditorText::newline>},
    {cmd_edit_delete_char, "EDITDEL",
     "delete the character under the cursor; at the end of the line join the next line",
     edit<&EditorText::delete_char>},
    {cmd_edit_backspace, "EDITBACK",
     "delete the character left of the cursor (join with the previous line at column 0)",
     edit<&EditorText::backspace>},
    {cmd_edit_tab, "EDITTAB", "advance to the next tab stop (every 3 columns)",
     edit<&EditorText::tab>},
    {cmd_edit_none, "EDITBACKTAB",
     "no action; the current line and the status line are redrawn as after every command",
     [](Editor&) { return Outcome::go_on; }},
    {cmd_edit_page_up, "EDITPAGEUP", "one screen of text up", edit<&EditorText::page_up>},
    {cmd_edit_page_down, "EDITPAGEDOWN", "one screen of text down", edit<&EditorText::page_down>},
    {cmd_edit_insert_toggle, "EDITTOGGLEINSERT", "switch between insert and overwrite",
     edit<&EditorText::toggle_insert>},
    {cmd_edit_abort, "EDITABORT",
     "throw the message away (asks \"Do you really want to dump this message? [y/N]\" when "
     "confirmation is configured)",
     abort_message},
    {cmd_edit_save, "EDITSAVE",
     "end editing and save the message (through the save menu first when that is configured)",
     save},
    {cmd_edit_shell, "EDITSHELL", "start the operating-system shell", dialog_then_go_on<os_shell>},
    {cmd_edit_import_file, "EDITIMPORTFILE",
     "insert a text file at the cursor (\"Give file to import: \")", import},
    {cmd_edit_delete_eol, "EDITDELTOEOL", "delete from the cursor to the end of the line",
     edit<&EditorText::delete_eol>},
    {cmd_edit_block_mark, "EDITMARKBLOCK", "start or extend the marked block to the current line",
     edit<&EditorText::block_mark>},
    {cmd_edit_block_unmark, "EDITUNMARKBLOCK", "remove the block marks",
     edit<&EditorText::block_unmark>},
    {cmd_edit_block_delete, "EDITDELBLOCK", "delete the marked block",
     edit<&EditorText::block_delete, kWhole>},
    {cmd_edit_block_copy, "EDITCOPYBLOCK", "copy the marked block to the cursor",
     edit<&EditorText::block_copy, kWhole>},
    {cmd_edit_block_move, "EDITMOVEBLOCK",
     "copy the marked block to the cursor, then delete the block at its old place",
     edit<&EditorText::block_move, kWhole>},
    {cmd_edit_delete_quote, "EDITZAPQUOTES",
     "delete the quoted (and empty) lines that follow the cursor line",
     edit<&EditorText::delete_quote, kWhole>},
    {cmd_edit_duplicate_line, "EDITDUPLINE", "insert a copy of the current line below it",
     edit<&EditorText::duplicate_line>},
    {cmd_edit_header, "EDITEDITHEADER", "edit the message header and return to the text",
     [](Editor& editor) {
       edit_header_command(editor);
       return Outcome::go_on;
     }},
    {cmd_edit_delete_word_right, "EDITDELWORDRIGHT", "delete the word right of the cursor",
     edit<&EditorText::delete_word_right>},
    {cmd_edit_delete_word_left, "EDITDELWORDLEFT", "delete the word left of the cursor",
     edit<&EditorText::delete_word_left>},
    {cmd_edit_undelete_line, "EDITUNERASE", "insert the last deleted line above the cursor line",
     edit<&EditorText::undelete_line>},
    {cmd_edit_word_right, "EDITJUMPWORDRIGHT", "cursor to the start of the next word",
     edit<&EditorText::word_right>},
    {cmd_edit_word_left, "EDITJUMPWORDLEFT", "cursor to the start of the previous word",
     edit<&EditorText::word_left>},
    {cmd_edit_delete_line, "EDITDELLINE", "delete the current line (kept for `EDITUNERASE`)",
     edit<&EditorText::delete_line>},
    {cmd_edit_help, "EDITHELP",
     "show help page 5 (editor), or on a CC:, HC: or XC: line page 8 (copy lines)",
     [](Editor& editor) {
       // On a copy line the page that tells how to write one is the help wanted.
       show_help(is_copy_line(editor.text.current()->text) ? kHelpCopyLines : kHelpEditor);
       return Outcome::go_on;
     }},
    {cmd_edit_show_returns, "EDITTOGGLEHCR",
     "switch the paragraph-end marker (character 20) on or off",
     dialog_then_go_on<toggle_paragraph_marks>},
    {cmd_edit_save_menu, "EDITSAVEMENU",
     "open the save menu (save, sign, encrypt, spell check, abort)", save_from_menu},
    {cmd_edit_run_program, "EDITRUNEXTERNAL", "run an outside program given at a prompt",
     [](Editor& editor) {
       run_program_command(editor.area_record, editor.area, editor.record);
       return Outcome::go_on;
     }},
    {cmd_edit_write_text_raw, "EDITWRITERAW",
     "write the whole text to a file in message form (a CR only at paragraph ends)",
     write_to_file<false, true>},
    {cmd_edit_write_text, "EDITWRITEFMT", "write the whole text to a file as lines",
     write_to_file<false, false>},
    {cmd_edit_write_block_raw, "EDITWRITERAWBLOCK",
     "write the marked block to a file in message form", write_to_file<true, true>},
    {cmd_edit_write_block, "EDITWRITEFMTBLOCK", "write the marked block to a file as lines",
     write_to_file<true, false>},
    {cmd_edit_delete_file, "EDITFILEDELETE", "delete a file given at a prompt",
     dialog_then_go_on<delete_file_dialog>},
    {cmd_edit_undo, "EDITUNDO",
     "take back the last edit (typing a word at a time; a paste or a block command at once)", undo},
    {cmd_edit_redo, "EDITREDO", "do again what `EDITUNDO` took back", redo},
};

}  // namespace

std::span<const EditorCommand> editor_commands() {
  return kEditorCommands;
}

std::optional<TextLines> edit_text(TextLines lines, AreaRecord& area_record, MsgArea* area,
                                   MessageRecord& record, int start_line) {
  Editor editor{EditorText(std::move(lines), screen_cols(), text_rows()), EditHistory(),
                area_record, area, record};
  EditorScope scope(editor);
  if (start_line > 0) {
    editor.text.go_to(start_line + 1, 0);
    editor.text.set_row(start_line);
  }
  clear_screen(colour(colour_text));
  for (;;) {
    draw(editor);
    int key = get_key(true, kContextEditor);
    if (key == kKeyPasteStart) {
      paste(editor);
    } else if (key >= 32 && key <= 255) {
      type(editor, key);
    } else if (const EditorCommand* command = find_row(editor_commands(), key)) {
      const EditorOutcome outcome = command->run(editor);
      if (outcome == EditorOutcome::save) return std::move(editor.text.lines());
      if (outcome == EditorOutcome::abort) return std::nullopt;
    }
  }
}

TextBlocks editor_lines_to_text(TextLines& lines) {
  TextBlocks text(4096, 1024, 8192);
  bool after_cut = false;
  while (!lines.empty()) {
    TextLine& line = lines.front();
    if (blank_before(text.last_char(), after_cut, line)) text.append(" ", 1);
    if (!line.text.empty()) text.append(line.text.data(), static_cast<long>(line.text.size()));
    if (line.flags & kLineParagraphEnd) text.append("\r", 1);
    after_cut = line.flags & kLineCut;
    lines.pop_front();
  }
  return text;
}

std::optional<TextBlocks> run_internal_editor(TextLines lines, AreaRecord& area_record,
                                              MsgArea* area, MessageRecord& record,
                                              int start_line) {
  std::optional<TextLines> edited =
      edit_text(std::move(lines), area_record, area, record, start_line);
  if (!edited) return std::nullopt;
  set_cursor_shape(kCursorHidden);
  return editor_lines_to_text(*edited);
}

}  // namespace ketlo
