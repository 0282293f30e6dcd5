/*
 * Shows and edits the list of files attached to a message. The editor works directly on the list
 * in the message header and keeps a second list of display items beside it, index for index, so
 * that files are not examined again at each redraw. Typed names and masks are first resolved to
 * file names, then copied to the attach directory where the area calls for it, and then added.
 * Leaving the editor brings the header's attached-file flag in line with the list and has the
 * header drawn again.
 */
#include "writer/attach_list.h"
#include "msgbase/format_ops.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "config/config.h"
#include "core/area_type.h"
#include "core/report.h"
#include "core/strlist.h"
#include "outside/file_picker.h"
#include "platform/file.h"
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
#include "writer/copy_file.h"
#include "writer/file_lists.h"
#include "writer/header_entry.h"
#include "writer/list_pane.h"

namespace ketlo {
namespace {

constexpr int kTopRow = 10;
constexpr int kColumn = 2;
constexpr int kPaneWidth = 36;    // columns 2 to 37
// Goes with the 27-character name column in item_text.
constexpr size_t kShownMax = 27;  // longer names are shortened
constexpr size_t kNameMax = 71;

int pane_height() {
  // On 25 rows this gives 11 lines, rows 10 to 20, which ends at the last_row of draw_entries.
  return screen_rows() - 14;
}

// One pane line: the name (shortened) and the size in kB, 0 when the file cannot be examined.
struct PaneItem {
  std::string name;
  unsigned long kilobytes = 0;
  bool exists = false;
};

PaneItem pane_item(const std::string& name) {
  PaneItem item{name.size() > kShownMax ? shorten_path(name) : name, 0, false};
  const int64_t size = file_size(name);
  // A negative size means the file could not be examined. A file under 1024 bytes also shows 0 kB,
  // so exists is what tells the two apart.
  if (size >= 0) {
    item.kilobytes = static_cast<unsigned long>(size / 1024);
    item.exists = true;
  }
  return item;
}

std::vector<PaneItem> pane_items(const StringList& list) {
  std::vector<PaneItem> items;
  for (const StringItem& entry : list) items.push_back(pane_item(entry.text));
  return items;
}

std::string item_text(const PaneItem& item) {
  char line[48];
  // Name, blank, four digits and " kB" make 35 characters, so a size of five digits still fits the
  // 36 columns of the pane.
  std::snprintf(line, sizeof line, "%-27.27s %4lu kB", item.name.c_str(), item.kilobytes);
  return line;
}

void draw_entries(const std::vector<PaneItem>& items, const PaneCursor& cursor) {
  const int last_row = screen_rows() - 5;
  for (int row = kTopRow; row <= last_row; ++row) {
    // cursor.first is the item on the top row: with first at 3, row 12 shows item 5.
    const size_t i = static_cast<size_t>(cursor.first + row - kTopRow);
    if (row - kTopRow < pane_height() && i < items.size()) {
      const bool current = static_cast<int>(i) == cursor.current;
      write_counted(row, kColumn, colour(current ? colour_form_bar : colour_form_value),
                    item_text(items[i]), kPaneWidth);
      // set_cursor takes the column first, unlike the writers.
      if (current) set_cursor(kColumn, row);
    } else {
      // Rows past the last item are blanked from one column further left, which also wipes a
      // deleted last entry or the "- none -" text.
      write_counted(row, kColumn - 1, colour(colour_form_value), "", kPaneWidth + 1);
    }
  }
}

// The window in which a file name or mask is typed; false when cancelled.
bool ask_attach_name(std::string& name) {
  Window w{.top = 11,
           .left = 2,
           .bottom = 13,
           .right = 77,
           .frame_colour = colour(colour_box_frame),
           .text_colour = colour(colour_box_text),
           .save = true};
  window_open(w);
  window_title(w, kTitleLeft, "Filename or mask to attach:", 0);
  // An entry already in the list may be longer than the field takes, so it is cut before editing.
  if (name.size() > kNameMax) name.resize(kNameMax);
  int result;
  // Any other key that ends line_edit just starts it again on the same text.
  do {
    result = line_edit(12, 4, name, 72, static_cast<int>(kNameMax), "", colour(colour_input),
                       colour(colour_box_text));
  } while (result != line_edit_enter && result != line_edit_escape);
  window_close(w);
  return result == line_edit_enter;
}

bool has_wildcard(const std::string& word) {
  return word.find_first_of("*?") != std::string::npos;
}

// The files one word names, added to names; false when the word ends the command.
bool files_of_word(std::string word, std::vector<std::string>& names) {
  if (!has_wildcard(word)) {
    while (word.size() > 1 && word.back() == '/') word.pop_back();
    if (!file_exists(word)) {
      report_box("Cannot find file!");
      return false;
    }
    if (!is_directory(word)) {
      // The error_code overload reports a failure without throwing.
      std::error_code error;
      names.push_back(std::filesystem::absolute(word, error).lexically_normal().string());
      return true;
    }
    word += "/*.*";
  }
  const std::optional<std::vector<std::string>> chosen = pick_files(word, true);
  // Leaving the picker without a choice ends the whole command, not just this word.
  if (!chosen || chosen->empty()) return false;
  names.insert(names.end(), chosen->begin(), chosen->end());
  return true;
}

// The name to attach for a file: the file itself, or its copy in the attach directory (none
// when the copy failed, after a box).
std::optional<std::string> attached_name(const std::string& name, bool copy) {
  const std::string& directory = config().attach_copy_dir;
  if (!copy || directory.empty()) return name;
  // Just the last part of the name is kept: "/tmp/a.txt" is copied to a.txt in the attach
  // directory.
  const std::string target = path_join(directory, std::filesystem::path(name).filename().string());
  status_line(" \376 Copying " + name + " to " + target + "..");
  if (copy_file(name, target, false) == 0) return target;
  report_box("Error copying " + name + " to " + target + "!");
  return std::nullopt;
}

}  // namespace

void show_attach_pane(const MessageRecord& record) {
  const StringList& list = record.header.attach_list;
  if (list.empty()) {
    write_text(kTopRow, kColumn, colour(colour_form_value), "- none -");
    return;
  }
  // Starts at the first entry and marks none as current; entries beyond the pane's height are not
  // shown.
  for (int i = 0; i < pane_height() && static_cast<size_t>(i) < list.size(); ++i)
    write_counted(kTopRow + i, kColumn, colour(colour_form_value),
                  item_text(pane_item(list[static_cast<size_t>(i)].text)), kPaneWidth);
}

int add_attach_files(MessageRecord& record, const std::string& specification, bool copy) {
  // Decided here: runs of blanks separate words; only a specification that is empty as a
  // whole means every file.
  std::vector<std::string> words;
  // Two blanks between words make no empty word: "a.txt  *.zip" gives "a.txt" and "*.zip". After
  // the last word the search starts at the end of the text, finds nothing and ends the loop.
  size_t at = specification.find_first_not_of(' ');
  while (at != std::string::npos) {
    const size_t end = specification.find(' ', at);
    words.push_back(specification.substr(at, end == std::string::npos ? end : end - at));
    at =
        specification.find_first_not_of(' ', end == std::string::npos ? specification.size() : end);
  }
  if (words.empty()) words.push_back("*.*");
  std::vector<std::string> names;
  for (const std::string& word : words)
    if (!files_of_word(word, names)) return 0;
  for (const std::string& name : names)
    if (std::optional<std::string> attached = attached_name(name, copy))
      strlist_add(record.header.attach_list, *attached);
  return 1;
}

void edit_attach_list(MessageRecord& record, uint16_t area_type) {
  MsgHeader& header = record.header;
  StringList& list = header.attach_list;
  if (!(area_type & (kAreaLocal | kAreaNetmail | kAreaMail))) {
    report_box("Attaches can only be entered in netmail areas!");
    return;
  }
  // Where the format does not keep the two file lists apart, a message can hold attaches or
  // requests, not both.
  if (!format_ops(area_type).file_lists_apart && !header.request_list.empty()) {
    report_box("Simultaneous attach & request only in JAM areas!");
    return;
  }
  // Files are copied in local areas alone, and attached_name does so when a directory is
  // configured.
  const bool copy = (area_type & kAreaLocal) != 0;
  // Must match the list index for index; each change to the list below is repeated here.
  std::vector<PaneItem> items = pane_items(list);
  int queued = 0;
  if (list.empty()) {
    write_text(kTopRow, kColumn, colour(colour_form_value), "- none -");
    queued = kKeyIns;  // the window for the first file opens at once
  }
  status_line(" ~Ins~: Add attach   ~Del~: Delete attach   ~ctrl-enter~: Accept");
  PaneCursor cursor;
  for (;;) {
    const int count = static_cast<int>(list.size());
    if (count) draw_entries(items, cursor);
    // A queued key stands in for one key press and is cleared at once, so it acts a single time.
    const int key = queued ? queued : get_key(true, kContextNone);
    queued = 0;
    if (cursor.move(key, count, pane_height())) continue;
    if (key == kKeyF1) {
      show_help(kHelpFileLists);
    } else if (key == kKeyEnter && count) {
      std::string name = list[static_cast<size_t>(cursor.current)].text;
      if (ask_attach_name(name) && !name.empty()) {
        // Stored as typed: an edited entry is neither expanded as a mask nor made a full path, and
        // a missing file brings a warning but stays in the list.
        list[static_cast<size_t>(cursor.current)].text = name;
        items[static_cast<size_t>(cursor.current)] = pane_item(name);
        if (!items[static_cast<size_t>(cursor.current)].exists)
          report_box("Warning, file does not exist!");
      }
    } else if (key == kKeyIns) {
      std::string name;
      if (ask_attach_name(name)) {
        add_attach_files(record, name, copy);
        // Built anew because one mask can add several files.
        items = pane_items(list);
        cursor.keep_in_range(static_cast<int>(list.size()), pane_height());
      } else if (list.empty()) {
        // Cancelling the first name with nothing in the list leaves the editor, as ctrl-enter
        // would.
        queued = kKeyCtrlEnter;
      }
    } else if (key == kKeyDel && count) {
      strlist_remove(list, static_cast<size_t>(cursor.current));
      items.erase(items.begin() + cursor.current);
      cursor.keep_in_range(static_cast<int>(list.size()), pane_height());
      // The loop draws nothing for an empty list, so the last entry has to be wiped here.
      if (list.empty()) draw_entries(items, cursor);
    } else if (key == kKeyTab || key == kKeyCtrlEnter || key == kKeyEsc) {
      // Esc ends here too and undoes nothing, since the list was edited in place. The flag is set
      // or cleared to match whether the list has entries.
      header.attr =
          list.empty() ? header.attr & ~kAttrFileAttached : header.attr | kAttrFileAttached;
      show_header(record, area_type, kHeaderFrameDrawn | kHeaderRedrawFilePanes);
      return;
    }
  }
}

}  // namespace ketlo
