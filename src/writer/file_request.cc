/*
 * Finds file names in a message, lets the user tick them in a small window and writes the ticked
 * ones as a file request to the message's sender. request_files_from_text drives this: it collects
 * into the one list held by file_candidates, runs CandidatePicker over it, and calls
 * write_file_request when the picker returns -20. The list outlives the call and is emptied after
 * -20 or -3, so any other result carries the names over to the next message. Writing needs an open
 * area, a header the user accepted and the write lock, in that order.
 */
#include "writer/file_request.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "core/address.h"
#include "core/report.h"
#include "message/area_recount.h"
#include "msgbase/dates.h"
#include "platform/key_codes.h"
#include "ui/area_picker.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_edit.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"
#include "writer/compose_steps.h"
#include "writer/file_lists.h"
#include "writer/header_entry.h"
#include "writer/identity.h"
#include "writer/match_aka.h"
#include "writer/recipient_lookup.h"
#include "writer/save_message.h"

namespace ketlo {
namespace {

constexpr size_t kCandidateMax = 12;
constexpr size_t kNameBeforeDotMax = 8;

// strchr also finds the zero that ends its string, so a zero character has to be ruled out by
// itself.
bool is_separator(char c) {
  return std::strchr(" \t()[]'`,\":.!?", c) != nullptr && c != '\0';
}

// ext must hold three characters, as collect_file_names passes it. A leading digit is refused at
// once, so a number such as "2.001" is no file; "a07" and "z95" pass by the last test.
bool archive_extension(const std::string& ext) {
  static const char* const known[] = {"arj", "zip", "arc", "pak", "lzh", "sqz", "com", "exe", "lha",
                                      "zoo", "txt", "sdn", "sda", "ans", "jpg", "gif", "tar", "ico",
                                      "bat", "cmd", "uc2", "rar", "bmp", "wav", "avi"};
  if (std::isdigit(static_cast<unsigned char>(ext[0]))) return false;
  for (const char* k : known)
    if (strcasecmp(ext.c_str(), k) == 0) return true;
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(ext[0])));
  return (first == 'a' || first == 'z') && std::isdigit(static_cast<unsigned char>(ext[1])) &&
         std::isdigit(static_cast<unsigned char>(ext[2]));
}

// A name from a message is only a name: nothing that could name a file in another directory
// or read as an option.
bool plain_file_name(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos &&
         name[0] != '-';
}

void add_candidate(std::vector<FileCandidate>& list, const std::string& name) {
  // The spelling met first is kept, and its selected state is not touched when the name turns up
  // again.
  for (const FileCandidate& c : list)
    if (strcasecmp(c.name.c_str(), name.c_str()) == 0) return;
  list.push_back({name, false});
}

// The key loop of the pick list over the window's rows.
class CandidatePicker {
 public:
  explicit CandidatePicker(std::vector<FileCandidate>& list) : list_(list) {}

  int run() {
    status_line("<enter> or <space> to select, ctrl-enter to accept, <ins> to add filenames");
    int result = kRedraw;
    // One round of this loop is one window. The height is fixed while the window is open, so a
    // longer list needs a new one; with 25 screen rows at most 17 names show and the rest scroll.
    while (result == kRedraw) {
      // The window is as high as the candidates; one added opens it anew.
      height_ = std::min(static_cast<int>(list_.size()), screen_rows() - 8);
      const int cols = screen_cols();
      Window w{.top = 5,
               .left = cols - 17,
               .bottom = 5 + height_ + 1,
               .right = cols - 1,
               .frame_colour = colour(colour_list_frame),
               .text_colour = colour(colour_list_text),
               .save = true};
      window_open(w);
      result = kGoOn;
      while (result == kGoOn) {
        draw(w);
        result = key(get_key(true, kContextNone));
      }
      window_close(w);
    }
    return result;
  }

 private:
  void draw(const Window& w) {
    for (int row = 0; row < height_; ++row) {
      const size_t i = static_cast<size_t>(first_ + row);
      if (i >= list_.size()) break;
      char line[20];
      // Mark, blank, 12 characters of name and a blank make 15, the width inside the frame;
      // unselected rows lose only the mark.
      std::snprintf(line, sizeof line, "* %-12.12s ", list_[i].name.c_str());
      if (!list_[i].selected) line[0] = ' ';
      const ColourSlot slot = static_cast<int>(i) == current_ ? colour_list_bar : colour_list_text;
      write_text(w.top + 1 + row, w.left + 1, colour(slot), line);
    }
  }
  // Wraps at both ends and then scrolls just enough to show the row. With 5 names, -1 becomes (-1
  // + 5) % 5 = 4; with a height of 10, going to 12 sets first_ to 3. The list must not be empty,
  // since its size is the divisor.
  void move_to(int index) {
    const int count = static_cast<int>(list_.size());
    current_ = (index % count + count) % count;
    if (current_ < first_) first_ = current_;
    if (current_ >= first_ + height_) first_ = current_ - height_ + 1;
  }
  void add_name() {
    Window w{.top = 13,
             .left = 24,
             .bottom = 17,
             .right = 56,
             .frame_colour = colour(colour_box_frame),
             .text_colour = colour(colour_box_text),
             .save = true};
    window_open(w);
    window_text(w, 1, 1, "Filename to add:");
    std::string name;
    const int result =
        line_edit(15, 43, name, 12, 12, "", colour(colour_input), colour(colour_box_text));
    window_close(w);
    // A typed name goes to the end of the list already selected; Esc or an empty field adds
    // nothing.
    if (result == line_edit_enter && !name.empty()) list_.push_back({name, true});
  }
  static constexpr int kGoOn = 1;
  static constexpr int kRedraw = 2;

  // The result of the pick list, or kGoOn, or kRedraw after the list grew.
  int key(int code) {
    const int last = static_cast<int>(list_.size()) - 1;
    switch (code) {
      case kKeyEnter:
      case kKeySpace:
        list_[static_cast<size_t>(current_)].selected =
            !list_[static_cast<size_t>(current_)].selected;
        move_to(current_ + 1);
        return kGoOn;
      case '+':
      case '-':
        for (FileCandidate& c : list_) c.selected = code == '+';
        return kGoOn;
      case kKeyHome:
        move_to(0);
        return kGoOn;
      case kKeyEnd:
        move_to(last);
        return kGoOn;
      case kKeyUp:
        move_to(current_ - 1);
        return kGoOn;
      case kKeyDown:
        move_to(current_ + 1);
        return kGoOn;
      case kKeyPgUp:
        // The page keys stop at the first and last name, while the arrow keys wrap around through
        // move_to.
        move_to(std::max(0, current_ - height_));
        return kGoOn;
      case kKeyPgDn:
        move_to(std::min(last, current_ + height_));
        return kGoOn;
      case kKeyIns:
        add_name();
        // The window is opened anew even when no name was added.
        return kRedraw;
      case kKeyCtrlEnter:
        return -20;
      case kKeyEsc:
        return -3;
      case kKeyCtrlPgDn:
        return -15;
      case kKeyCtrlPgUp:
        return -14;
      default:
        return kGoOn;
    }
  }

  std::vector<FileCandidate>& list_;
  int height_ = 1;
  int current_ = 0;
  int first_ = 0;
};

}  // namespace

std::vector<FileCandidate>& file_candidates() {
  static std::vector<FileCandidate> candidates;
  return candidates;
}

// Each dot is tried as the one before an extension. In "See nodediff.z12, ok" the dot is at 12,
// "z12" is followed by a separator at 16, and start walks back to 4, which gives the 12 characters
// of "nodediff.z12". A dot is itself a separator, so "a.b.zip" yields "b.zip".
void collect_file_names(const std::string& text, std::vector<FileCandidate>& list) {
  const size_t length = text.size();
  for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
    if (dot == 0 || dot + 1 >= length) continue;
    if (is_separator(text[dot - 1]) || is_separator(text[dot + 1])) continue;
    // Fewer than three characters follow the dot. When exactly three do, the text ends with the
    // extension and there is no separator to look for.
    if (dot + 4 > length) continue;
    if (dot + 4 < length && !is_separator(text[dot + 4])) continue;
    if (!archive_extension(text.substr(dot + 1, 3))) continue;
    size_t start = dot;
    while (start > 0 && !is_separator(text[start - 1])) --start;
    // A longer name is passed over whole, not cut, since a cut name would ask for a different
    // file.
    if (dot - start > kNameBeforeDotMax) continue;
    const std::string name = text.substr(start, dot - start + 4);
    if (name.size() <= kCandidateMax && plain_file_name(name)) add_candidate(list, name);
  }
}

int pick_file_names(std::vector<FileCandidate>& list) {
  // The picker divides by the list's size and indexes the current row, so it needs at least one
  // entry.
  if (list.empty()) list.push_back({"FILES", false});
  return CandidatePicker(list).run();
}

void write_file_request(const std::vector<FileCandidate>& list, AreaRecord& area_record,
                        MsgArea* area, const MessageRecord& message) {
  AreaRecord* target = pick_area(area_list().head, "Request the files in which area?");
  if (!target) return;
  MessageRecord request;
  MsgHeader& h = request.header;
  const Config& c = config();
  h.attr = c.frq_attributes | kAttrLocal | kAttrFileRequest;
  if (current_identity().name < c.names.size()) h.from = c.names[current_identity().name].name;
  // The sender's address stands in as the name for lookup_recipient to look up; with any result
  // but 1 the request goes to "SysOp".
  h.to = format_address(message.header.orig);
  if (lookup_recipient(request, 0, 0) != 1) h.to = "SysOp";
  // The target area's own address is the starting value, set before match_aka runs on the request.
  h.orig = own_addresses().list[target->aka];
  h.dest = message.header.orig;
  match_aka(request);
  h.date_written = time_now();

  const bool here = target == &area_record;
  // When the target is the area being read, its open handle is used again; only a handle opened
  // here is closed at the end.
  MsgArea* handle = here ? area : area_open(target->path, kAreaOpenOrCreate, target->base_type);
  if (!handle) {
    // The error is kept over report_box and put back, so that show_extended_error reports the
    // failed opening.
    const uint16_t error = msgbase_error();
    report_box("Error opening area");
    set_msgbase_error(error);
    show_extended_error();
    return;
  }
  for (const FileCandidate& candidate : list)
    if (candidate.selected) strlist_add(h.request_list, candidate.name);
  clear_screen();
  ComposeSteps& steps = compose_steps();
  const bool entered = step_available(static_cast<bool>(steps.edit_header)) &&
                       steps.edit_header(handle, request, 1, 0, 0, *target) != kHeaderAbandoned;
  // Nothing is stored if the header was abandoned, no name is left or the lock is refused; the
  // recount and the closing below still run.
  if (entered && !h.request_list.empty() && lock_area_for_write(handle) == 0) {
    // No message text follows this request, so the whole list is sent and none of it is held back.
    split_file_messages(request, handle, *target, false);
    area_unlock(handle);
  }
  area_recount(*target, handle, 0);
  if (!here) area_close(handle);
}

int request_files_from_text(const MessageRecord& message, AreaRecord& area_record, MsgArea* area) {
  // Decided here: every call collects, names met before are dropped, so that paging on to
  // further messages gathers their names behind the ones kept.
  std::vector<FileCandidate>& list = file_candidates();
  collect_file_names(message.header.subject, list);
  for (const TextLine& line : message.lines)
    if (!(line.flags & (kLineControl | kLineTear))) collect_file_names(line.text, list);
  // The picker draws over the message being read; the saved screen is put back before the area and
  // header screens of the request come up.
  screen_push();
  const int result = pick_file_names(list);
  screen_pop();
  if (result == -20) write_file_request(list, area_record, area, message);
  if (result == -20 || result == -3) list.clear();
  return result;
}

}  // namespace ketlo
