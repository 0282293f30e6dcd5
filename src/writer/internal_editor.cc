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
namespace {

constexpr uint8_t kParagraphMark = 20;

struct Editor {
  EditorText text;
  EditHistory history;
  AreaRecord& area_record;
  MsgArea* area;
  MessageRecord& record;
};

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

// The history scope a command needs: the block commands, zapping quotes and imports may
// change lines anywhere, the others only around the cursor.
EditHistory::Scope scope_of(int code) {
  switch (code) {
    case cmd_edit_block_delete:
    case cmd_edit_block_copy:
    case cmd_edit_block_move:
    case cmd_edit_delete_quote:
    case cmd_edit_import_file:
      return EditHistory::Scope::whole;
    default:
      return EditHistory::Scope::local;
  }
}

// Runs a command that only moves or changes the text. False when the code is none of them.
bool text_command(EditorText& text, int code) {
  switch (code) {
    case cmd_edit_line_start:
      text.line_start();
      break;
    case cmd_edit_line_end:
      text.line_end();
      break;
    case cmd_edit_text_start:
      text.text_start();
      break;
    case cmd_edit_text_end:
      text.text_end();
      break;
    case cmd_edit_screen_top:
      text.screen_top();
      break;
    case cmd_edit_screen_bottom:
      text.screen_bottom();
      break;
    case cmd_edit_up:
      text.up();
      break;
    case cmd_edit_down:
      text.down();
      break;
    case cmd_edit_right:
      text.right();
      break;
    case cmd_edit_left:
      text.left();
      break;
    case cmd_edit_page_up:
      text.page_up();
      break;
    case cmd_edit_page_down:
      text.page_down();
      break;
    case cmd_edit_word_left:
      text.word_left();
      break;
    case cmd_edit_word_right:
      text.word_right();
      break;
    case cmd_edit_newline:
      text.newline();
      break;
    case cmd_edit_delete_char:
      text.delete_char();
      break;
    case cmd_edit_backspace:
      text.backspace();
      break;
    case cmd_edit_tab:
      text.tab();
      break;
    case cmd_edit_insert_toggle:
      text.toggle_insert();
      break;
    case cmd_edit_delete_eol:
      text.delete_eol();
      break;
    case cmd_edit_delete_word_left:
      text.delete_word_left();
      break;
    case cmd_edit_delete_word_right:
      text.delete_word_right();
      break;
    case cmd_edit_delete_line:
      text.delete_line();
      break;
    case cmd_edit_undelete_line:
      text.undelete_line();
      break;
    case cmd_edit_duplicate_line:
      text.duplicate_line();
      break;
    case cmd_edit_delete_quote:
      text.delete_quote();
      break;
    case cmd_edit_block_mark:
      text.block_mark();
      break;
    case cmd_edit_block_unmark:
      text.block_unmark();
      break;
    case cmd_edit_block_delete:
      text.block_delete();
      break;
    case cmd_edit_block_copy:
      if (!text.block_copy()) beep();
      break;
    case cmd_edit_block_move:
      if (!text.block_move()) beep();
      break;
    default:
      return false;
  }
  return true;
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

enum class Outcome { go_on, save, abort };

Outcome leave_command(Editor& editor, int code) {
  switch (code) {
    case cmd_edit_save:
      if (option_set(opt_save_menu) && save_menu(editor.record, 1) != 0) return Outcome::go_on;
      return Outcome::save;
    case cmd_edit_save_menu:
      return save_menu(editor.record, 1) == 0 ? Outcome::save : Outcome::go_on;
    case cmd_edit_abort:
      if (option_set(opt_confirm_abort) &&
          !confirm("Do you really want to dump this message? [y/N]"))
        return Outcome::go_on;
      return Outcome::abort;
    default:
      return Outcome::go_on;
  }
}

Outcome run_command(Editor& editor, int code) {
  EditorText& text = editor.text;
  switch (code) {
    case cmd_edit_undo:
      if (!editor.history.undo(text)) beep();
      return Outcome::go_on;
    case cmd_edit_redo:
      if (!editor.history.redo(text)) beep();
      return Outcome::go_on;
    case cmd_edit_show_returns:
      config().option_flags ^= opt_show_paragraph_marks;
      return Outcome::go_on;
    case cmd_edit_header:
      edit_header_command(editor);
      return Outcome::go_on;
    case cmd_edit_help:
      // On a copy line the page that tells how to write one is the help wanted.
      show_help(is_copy_line(text.current()->text) ? kHelpCopyLines : kHelpEditor);
      return Outcome::go_on;
    case cmd_edit_import_file:
      editor.history.begin(text, EditHistory::Scope::whole);
      import_file(text);
      editor.history.end(text);
      return Outcome::go_on;
    case cmd_edit_write_text:
    case cmd_edit_write_text_raw:
    case cmd_edit_write_block:
    case cmd_edit_write_block_raw:
      write_text_to_file(text, code == cmd_edit_write_block || code == cmd_edit_write_block_raw,
                         code == cmd_edit_write_text_raw || code == cmd_edit_write_block_raw);
      return Outcome::go_on;
    case cmd_edit_shell:
      os_shell();
      return Outcome::go_on;
    case cmd_edit_run_program:
      run_program_command(editor.area_record, editor.area, editor.record);
      return Outcome::go_on;
    case cmd_edit_delete_file:
      delete_file_dialog();
      return Outcome::go_on;
    case cmd_edit_save:
    case cmd_edit_save_menu:
    case cmd_edit_abort:
      return leave_command(editor, code);
    default:
      break;
  }
  editor.history.begin(text, scope_of(code));
  text_command(text, code);
  editor.history.end(text);
  return Outcome::go_on;
}

}  // namespace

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
    } else if (key < 0) {
      Outcome outcome = run_command(editor, key);
      if (outcome == Outcome::save) return std::move(editor.text.lines());
      if (outcome == Outcome::abort) return std::nullopt;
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
