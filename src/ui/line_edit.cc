/*
 * Runs a one-line text editor: line_edit copies the caller's string into a Field, then loops
 * drawing it, reading a key and either ending or changing the Field. exit_of sees each key first,
 * so edit gets just the keys that do not end the session. Editing steps move the cursor p and
 * change the text without regard to scrolling; keep_cursor_visible then corrects the scroll offset
 * s before the next drawing. The caller's string is replaced on accepted exits alone.
 */
#include "ui/line_edit.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/ui_settings.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

constexpr uint8_t kFieldFill = 0xB0;

void (*g_shell)() = nullptr;

// Editing state. p stays between 0 and text.size(), where text.size() means just behind the last
// character. show relies on s <= p < s + width to place the cursor inside the field.
struct Field {
  int row;
  int column;
  int width;
  size_t max_length;
  std::string text;
  size_t p = 0;  // cursor
  size_t s = 0;  // first shown character
  bool insert = true;

  void show(uint8_t attribute) const {
    for (int i = 0; i < width; ++i) {
      size_t k = s + static_cast<size_t>(i);
      put_char(row, column + i, attribute,
               k < text.size() ? static_cast<uint8_t>(text[k]) : kFieldFill);
    }
    set_cursor(column + static_cast<int>(p - s) + 1, row + 1);
  }

  void keep_cursor_visible() {
    if (p < s) s = p;
    // Scrolls just far enough to put the cursor in the last column: with width 10 and s = 0, p =
    // 10 gives s = 1 and a cursor offset of 9.
    if (p >= s + static_cast<size_t>(width)) s = p - width + 1;
  }

  void word_left() {
    // Handled apart because p - 2 below is unsigned and would wrap. Starting the search at p - 2
    // skips the blank directly before the cursor: in "ab cd", p = 5 goes to 3, and p = 3 goes to
    // 0.
    if (p <= 1) {
      p = 0;
      return;
    }
    size_t blank = text.rfind(' ', p - 2);
    p = blank == std::string::npos ? 0 : blank + 1;
  }

  void word_right() {
    if (p >= text.size()) return;
    size_t blank = text.find(' ', p);
    p = blank == std::string::npos ? text.size() : blank + 1;
  }

  void type(char c) {
    if (p >= max_length) return;
    if (insert) {
      // A full text refuses insertion, but overwriting still works there because it does not
      // lengthen the text.
      if (text.size() >= max_length) return;
      text.insert(p, 1, c);
    } else if (p < text.size()) {
      text[p] = c;
    } else {
      text += c;
    }
    ++p;
  }
};

// The result a key ends the edit with, and whether it stores the text; result 1 when the key
// is no exit key.
struct Exit {
  int result;
  bool accepted;
};

Exit exit_of(int key) {
  switch (key) {
    case kKeyEnter:
      return {line_edit_enter, true};
    case kKeyEsc:
      return {line_edit_escape, false};
    case kKeyUp:
      return {line_edit_up, false};
    case kKeyDown:
      return {line_edit_down, false};
    case kKeyTab:
      return {line_edit_tab, false};
    case kKeyShiftTab:
      return {line_edit_shift_tab, false};
    case kKeyAltR:
      return {line_edit_alt_r, true};
    case kKeyCtrlEnter:
      return {line_edit_ctrl_enter, false};
    case kKeyF1:
      return {line_edit_f1, false};
    case kKeyF2:
      return {line_edit_f2, false};
    case kKeyAltS:
      return {line_edit_alt_s, true};
    case kKeyAltA:
      return {line_edit_alt_a, true};
    default:
      // The line_edit results are zero or negative, so the positive 1 cannot be mistaken for one.
      return {1, false};
  }
}

bool typeable(int key, std::string_view allowed) {
  // Keeps out command codes (negative) and extended keys, which the narrowing to char would
  // otherwise turn into unrelated characters.
  if (key <= 0 || key >= kKeyScanBase) return false;
  if (allowed.empty()) return key > 30;
  return allowed.find(static_cast<char>(key)) != std::string_view::npos;
}

// Runs one editing key; false when the key means nothing here.
bool edit(Field& f, int key, bool first_key, std::string_view allowed) {
  switch (key) {
    case kKeyBackspace:
      if (f.p > 0) f.text.erase(--f.p, 1);
      return true;
    case kKeyDel:
      if (f.p < f.text.size()) f.text.erase(f.p, 1);
      return true;
    case kKeyLeft:
      if (f.p > 0) --f.p;
      return true;
    case kKeyRight:
      if (f.p < f.text.size()) ++f.p;
      return true;
    case kKeyHome:
      f.p = f.s = 0;
      return true;
    case kKeyEnd:
      f.p = f.text.size();
      return true;
    case kKeyCtrlLeft:
      f.word_left();
      return true;
    case kKeyCtrlRight:
      f.word_right();
      return true;
    case kKeyCtrlEnd:
      f.text.erase(f.p);
      return true;
    case kKeyCtrlY:
      f.text.clear();
      f.p = f.s = 0;
      return true;
    case kKeyIns:
      f.insert = !f.insert;
      set_cursor_shape(f.insert ? kCursorInsert : kCursorNormal);
      return true;
    case kKeyAltJ:
      if (g_shell) g_shell();
      set_cursor_shape(kCursorNormal);
      return true;
    default:
      break;
  }
  if (!typeable(key, allowed)) return false;
  // Typing over the old text happens if the very first key is a typeable one; a first Left or End,
  // for example, keeps the text for editing.
  if (first_key && ui_settings().input_overwrite_first) {
    f.text.clear();
    f.p = f.s = 0;
  }
  f.type(static_cast<char>(key));
  return true;
}

void show_done(int row, int column, int width, const std::string& text, uint8_t colour) {
  std::string shown = text.substr(0, static_cast<size_t>(width));
  shown.resize(static_cast<size_t>(width), ' ');
  write_counted(row, column, colour, shown, width);
  set_cursor_shape(kCursorHidden);
}

}  // namespace

int line_edit(int row, int column, std::string& buffer, int width, int max_length,
              std::string_view allowed, uint8_t edit_colour, uint8_t done_colour) {
  if (max_length > static_cast<int>(kLineEditMax)) return 0;
  if (buffer.size() > static_cast<size_t>(std::max(max_length, 0))) {
    message_box("String too long to edit!");
    return 0;
  }
  width = std::max(width, 1);
  Field f{row, column, width, static_cast<size_t>(std::max(max_length, 0)), buffer};
  f.p = f.text.size();
  // Starts with the cursor behind the text and room for it: 10 characters in a width of 10 give s
  // = 1, so the first character is scrolled out.
  f.s = f.text.size() >= static_cast<size_t>(width) ? f.text.size() - width + 1 : 0;
  set_cursor_shape(kCursorInsert);
  for (bool first_key = true;; first_key = false) {
    f.show(edit_colour);
    int key = get_key(true, 0);
    Exit exit = exit_of(key);
    if (exit.result <= 0) {
      // Must come before show_done, which draws the caller's buffer: an accepted edit shows the
      // new text, any other exit brings back the old one.
      if (exit.accepted) buffer = f.text;
      show_done(row, column, width, buffer, done_colour);
      return exit.result;
    }
    edit(f, key, first_key, allowed);
    f.keep_cursor_visible();
  }
}

void set_line_edit_shell(void (*shell)()) {
  g_shell = shell;
}

}  // namespace ketlo
