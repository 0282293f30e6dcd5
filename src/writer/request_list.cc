#include "writer/request_list.h"
#include "msgbase/format_ops.h"

#include <cstdio>

#include "core/area_type.h"
#include "core/report.h"
#include "core/strlist.h"
#include "platform/key_codes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/line_edit.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"
#include "writer/header_entry.h"
#include "writer/list_pane.h"

namespace ketlo {
namespace {

constexpr int kTopRow = 11;
constexpr int kColumn = 40;
constexpr int kPaneWidth = 22;  // columns 40 to 61

// The pane runs from row 11 to the fifth row from the bottom: with 25 rows that is 11 to 20, or 10
// rows. draw_entries() works out the same last row, so the two must be changed together.
int pane_height() {
  return screen_rows() - 15;
}

// Twelve characters of name, a blank and eight of password make 21, which fits the pane's 22
// columns. Longer values are cut for display only.
std::string entry_text(const StringItem& item) {
  char line[32];
  std::snprintf(line, sizeof line, "%-12.12s %-8.8s", item.text.c_str(),
                item.extra ? item.extra->c_str() : "");
  return line;
}

// The entries from the cursor's first one, the current one highlighted with the cursor on
// it; the rows below are cleared.
void draw_entries(const StringList& list, const PaneCursor& cursor) {
  const int last_row = screen_rows() - 5;
  for (int row = kTopRow; row <= last_row; ++row) {
    const size_t i = static_cast<size_t>(cursor.first + row - kTopRow);
    if (row - kTopRow < pane_height() && i < list.size()) {
      const bool current = static_cast<int>(i) == cursor.current;
      write_counted(row, kColumn, colour(current ? colour_form_bar : colour_form_value),
                    entry_text(list[i]), kPaneWidth);
      if (current) set_cursor(kColumn, row);
    } else {
      write_counted(row, kColumn, colour(colour_form_value), "", kPaneWidth);
    }
  }
}

// Edits a field of the dialog until Enter or Esc.
int edit_until_done(int row, std::string& text, int length) {
  // line_edit() can also return for other keys; those are ignored and editing goes on with the
  // text as it stands.
  for (;;) {
    const int result =
        line_edit(row, 28, text, length, length, "", colour(colour_input), colour(colour_box_text));
    if (result == line_edit_enter || result == line_edit_escape) return result;
  }
}

}  // namespace

void show_request_pane(const MessageRecord& record) {
  const StringList& list = record.header.request_list;
  if (list.empty()) {
    write_text(kTopRow, kColumn, colour(colour_form_value), "- none -");
    return;
  }
  // Shows the list from its first entry; whatever does not fit in the pane is left out.
  for (int i = 0; i < pane_height() && static_cast<size_t>(i) < list.size(); ++i)
    write_counted(kTopRow + i, kColumn, colour(colour_form_value),
                  entry_text(list[static_cast<size_t>(i)]), kPaneWidth);
}

// Edits the two strings in place and returns 0 when both were accepted, -3 when the dialog was
// given up. The name may have changed even then, so the caller has to work on copies and can tell
// an emptied name from a plain Esc.
int request_dialog(std::string& name, std::string& password) {
  Window w{.top = 10,
           .left = 5,
           .bottom = 15,
           .right = 75,
           .frame_colour = colour(colour_box_frame),
           .text_colour = colour(colour_box_text),
           .save = true};
  window_open(w);
  window_text(w, 1, 1, "Filename to request:");
  window_text(w, 2, 1, "Password to use:");
  // The name is edited first, so an existing password is written out here to be visible meanwhile.
  if (!password.empty()) write_text(13, 28, colour(colour_box_text), password);
  int result = edit_until_done(12, name, 39);
  // An empty name gives up the dialog even when it was confirmed with Enter.
  if (result == line_edit_escape || name.empty()) {
    window_close(w);
    return -3;
  }
  result = edit_until_done(13, password, 19);
  window_close(w);
  if (result == line_edit_escape) {
    password.clear();
    return -3;
  }
  return 0;
}

void edit_request_list(MessageRecord& record, uint16_t area_type) {
  MsgHeader& header = record.header;
  StringList& list = header.request_list;
  if (!(area_type & kAreaNetmail)) {
    report_box("Requests can only be entered in netmail areas!");
    return;
  }
  if (!format_ops(area_type).file_lists_apart && !header.attach_list.empty()) {
    report_box("Simultaneous attach & request only in JAM areas!");
    return;
  }
  int queued = 0;
  if (list.empty()) {
    write_text(kTopRow, kColumn, colour(colour_form_value), "- none -");
    queued = kKeyIns;  // the dialog for the first entry opens at once
  }
  status_line(" ~INS~: add request   ~DEL~: Delete request   ~ctrl-enter~: Accept");
  PaneCursor cursor;
  for (;;) {
    const int count = static_cast<int>(list.size());
    if (count) draw_entries(list, cursor);
    const int key = queued ? queued : get_key(true, kContextNone);
    queued = 0;
    if (cursor.move(key, count, pane_height())) continue;
    if (key == kKeyF1) {
      show_help(kHelpFileLists);
    } else if (key == kKeyEnter && count) {
      StringItem& item = list[static_cast<size_t>(cursor.current)];
      std::string name = item.text;
      std::string password = item.extra.value_or("");
      if (request_dialog(name, password) == 0) {
        item.text = name;
        item.extra = password.empty() ? std::nullopt : std::optional<std::string>(password);
      } else if (name.empty()) {
        queued = kKeyDel;  // the name was emptied: the entry goes
      }
    } else if (key == kKeyIns) {
      std::string name, password;
      if (request_dialog(name, password) == 0) {
        strlist_add(list, name,
                    password.empty() ? std::nullopt : std::optional<std::string_view>(password));
        cursor.current = static_cast<int>(list.size()) - 1;
        cursor.keep_in_range(static_cast<int>(list.size()), pane_height());
      } else if (list.empty()) {
        queued = kKeyCtrlEnter;
      }
    } else if (key == kKeyDel && count) {
      strlist_remove(list, static_cast<size_t>(cursor.current));
      cursor.keep_in_range(static_cast<int>(list.size()), pane_height());
      if (list.empty()) draw_entries(list, cursor);
    } else if (key == kKeyTab || key == kKeyCtrlEnter || key == kKeyEsc) {
      header.attr = list.empty() ? header.attr & ~kAttrFileRequest : header.attr | kAttrFileRequest;
      show_header(record, area_type, kHeaderFrameDrawn | kHeaderRedrawFilePanes);
      return;
    }
  }
}

}  // namespace ketlo
