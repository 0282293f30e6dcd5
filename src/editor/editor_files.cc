// The internal editor's file commands: import and the four writes.
#include "editor/editor_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/textfile.h"
#include "message/wrap.h"
#include "outside/file_picker.h"
#include "platform/key_codes.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_edit.h"
#include "ui/prompt_field.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Offered as the starting name at the next import; leaving the prompt without Enter empties it.
std::string g_last_import;

// The prompt window of the file commands; the name typed, or nothing for Esc (or any other way
// out than Enter).
bool ask_file_name(std::string_view prompt, int right, int length, std::string& name) {
  Window w = open_prompt_window(9, 2, 14, right);
  window_text(w, 1, 1, prompt);
  int end =
      line_edit(12, 4, name, length, length, "", colour(colour_input), colour(colour_box_text));
  window_close(w);
  return end == line_edit_enter;
}

bool has_wildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// The file lines, each cut to the width; the last piece of each ends a paragraph.
bool read_import(const std::string& name, int width, TextLines& imported) {
  TextFile* file = text_open(name);
  if (!file) {
    message_box("Unable to open inputfile!");
    return false;
  }
  Window w = open_prompt_window(10, 25, 14, 55);
  window_text(w, 1, 2, "Working, line #");
  unsigned long count = 0;
  // The returned line lies in the reader's window and lasts until the next call, so it is copied
  // before it is wrapped.
  while (char* line = text_read_line(file)) {
    std::string piece = line;
    TextLines pieces = wrap_text(piece, width, true, true);
    // A file line that wraps to nothing still becomes one empty line, which also gives
    // pieces.back() below an element to work on.
    if (pieces.empty()) pieces.emplace_back();
    pieces.back().flags |= kLineParagraphEnd;
    classify_lines(pieces);
    imported.splice(imported.end(), pieces);
    // Counts lines of the file, not wrapped ones, and redraws at 10, 20, 30 and so on; a file of
    // nine lines shows no number.
    if (++count % 10 == 0) {
      char shown[24];
      std::snprintf(shown, sizeof shown, "%lu", count);
      window_text(w, 1, 17, shown);
      screen_flush_soon();
    }
  }
  text_close(file);
  window_close(w);
  return true;
}

// Asks whether an existing file is appended to: 1 append, 0 overwrite, -1 stop.
int ask_append() {
  Window w = open_prompt_window(10, 15, 18, 65);
  window_text(w, 1, 2, "File already exists! Append?");
  window_text(w, 3, 2, "[Y]es : Append to file (or press <ENTER>)");
  window_text(w, 4, 2, "[N]o  : Overwrite file.");
  window_text(w, 5, 2, "<ESC> : Argh! Dunno, quit!");
  int answer = -1;
  // Any key but Enter, Y, N and Esc goes round again; Esc leaves the answer at -1.
  for (;;) {
    int key = get_key(false, kContextNone);
    if (key == kKeyEnter || key == 'Y' || key == 'y') {
      answer = 1;
    } else if (key == 'N' || key == 'n') {
      answer = 0;
    } else if (key != kKeyEsc) {
      continue;
    }
    break;
  }
  window_close(w);
  return answer;
}

}  // namespace

void import_file(EditorText& text) {
  std::string name = g_last_import.substr(0, 69);
  if (!ask_file_name("Give file to import: ", 76, 71, name)) {
    g_last_import.clear();
    return;
  }
  // An empty name becomes a mask, so plain Enter on an empty field leads to the file picker.
  if (name.empty()) name = "*.*";
  // With a wildcard stat is skipped, and the directory test below is skipped too, so st is read
  // only after stat has filled it.
  struct stat st {};
  if (!has_wildcard(name) && ::stat(name.c_str(), &st) != 0) {
    message_box("Cannot access file!");
    return;
  }
  // Masks and directories open the file picker, which gives one file.
  if (has_wildcard(name) || S_ISDIR(st.st_mode)) {
    const std::optional<std::vector<std::string>> chosen = pick_files(name, false);
    if (!chosen || chosen->empty()) return;
    name = chosen->front();
  }
  // Remembered before the file is read, so a name that then fails to open is offered again for
  // correction.
  g_last_import = name;
  // The imported lines carry no block mark. Put below a marked cursor line they could split the
  // block, leaving unmarked lines between its first and last line, so the block is given up first.
  if (text.current()->flags & kLineBlock) text.block_unmark();
  TextLines imported;
  if (read_import(name, text.wrap_width(), imported)) text.insert_lines_below(std::move(imported));
}

void write_text_to_file(const EditorText& text, bool block, bool raw) {
  if (block && !text.has_block()) return;
  std::string name;
  if (!ask_file_name("Give file to write to: ", 77, 72, name) || name.empty()) return;
  // On POSIX systems the "b" changes nothing; raw and formatted output differ through the line
  // ends written in the loop below.
  const char* mode = raw ? "wb" : "w";
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    int append = ask_append();
    if (append < 0) return;
    if (append == 1) mode = raw ? "ab" : "a";
  }
  std::FILE* file = std::fopen(name.c_str(), mode);
  if (!file) {
    message_box("Error opening " + name + "!");
    return;
  }
  for (const TextLine& line : text.lines()) {
    if (block && !(line.flags & kLineBlock)) continue;
    std::fwrite(line.text.data(), 1, line.text.size(), file);
    // Raw output joins the lines of a paragraph with nothing between them, so just the blanks held
    // in the line texts keep their words apart.
    if (!raw) {
      std::fputc('\n', file);
    } else if (line.flags & kLineParagraphEnd) {
      std::fputc('\r', file);
    }
  }
  if (std::fclose(file) != 0) message_box("Error writing to " + name + "!");
}

void reset_editor_files() {
  g_last_import.clear();
}

}  // namespace ketlo
