/*
 * Walks the user through directories in a list and returns the full paths picked. For each
 * directory pick_files reads the entries, runs a PickList over them, and goes by its result: give
 * up, accept, or read the folder chosen. The tags in the entries' flags carry the choice from the
 * list to pick_files, and they last as long as one listing, since entering a folder builds new
 * entries. PickList needs at least one entry, which is checked before it is made.
 */
#include "outside/file_picker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/directory.h"
#include "platform/key_codes.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Directory names carry "/" in front, so that they sort before the files and typing "/" finds
// them; the parent entry is "/..".
enum : uint8_t { kTagged = 0x01, kDirectory = 0x02, kParent = 0x04 };

struct Entry {
  std::string name;
  int64_t size = 0;
  uint8_t flags = 0;
  bool is_folder() const { return flags & (kDirectory | kParent); }
};

struct SearchPath {
  std::string directory;  // ends with "/"
  std::string mask;       // the name part with its wildcards
  std::string text() const { return directory + mask; }
};

// Splits the mask into a directory and a name part. In /home/u, "*.txt" gives "/home/u/" and
// "*.txt", while "docs", if it is a directory, gives "/home/u/docs/" and "*".
SearchPath search_path(const std::string& mask) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path = fs::absolute(mask.empty() ? "." : mask, error);
  if (fs::is_directory(path, error)) return {path.lexically_normal().string() + "/", "*"};
  std::string dir = path.parent_path().lexically_normal().string();
  // The parent of "/x*" is "/", which has its slash already; one such as "/tmp" gets it here.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return {dir, path.filename().string()};
}

bool lists_everything(const std::string& mask) {
  return mask == "*" || mask == "*.*";
}

// Decided here: names keep their letter case, since on Linux a lower-cased name would be
// another file; "." names are skipped as hidden files are.
std::vector<Entry> read_entries(const SearchPath& path) {
  std::vector<Entry> entries;
  // A narrower mask such as "*.c" gets no parent entry, so its listing can be empty.
  if (lists_everything(path.mask) && path.directory != "/") entries.push_back({"/..", 0, kParent});
  write_clear(0, 0, colour(colour_status), " \376 Reading directory..");
  int read = 0;
  for (const DirEntry& found : list_directory(path.directory, path.mask)) {
    if (++read % 25 == 0) spinner(0, 23, colour(colour_status));
    if (found.name.front() == '.') continue;
    if (found.is_directory)
      entries.push_back({"/" + found.name, 0, kDirectory});
    else
      entries.push_back({found.name, found.size, 0});
  }
  write_clear(0, 0, colour(colour_status), " \376 Sorting directory..");
  // Folders come first, then names in byte order, so upper case sorts before lower case.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.is_folder() != b.is_folder()) return a.is_folder();
    return a.name < b.name;
  });
  return entries;
}

// Keeps first_ between 0 and count_ - visible_, and current_ within the visible_ rows from first_
// on. Every movement must hold to this, since draw_entry indexes the entries without a check.
class PickList {
 public:
  PickList(std::vector<Entry>& entries, bool multiple)
      : entries_(entries),
        multiple_(multiple),
        count_(static_cast<int>(entries.size())),
        visible_(std::min(count_, std::max(1, screen_rows() - 4))) {}

  // 1: a directory was chosen (tagged); 0: accepted; -1: Esc.
  int run() {
    // On 25 rows up to 21 entries fit: they take rows 2 to 22 inside a frame from row 1 to row 23.
    Window w{.top = 1,
             .left = 0,
             .bottom = visible_ + 2,
             .right = 26,
             .frame_colour = colour(colour_list_frame),
             .text_colour = colour(colour_list_text),
             .save = true};
    window_open(w);
    int result = 0;
    // Each pass redraws the visible rows before it waits for a key, so the key handlers need only
    // change the state.
    while (!done(get_key_after_drawing(), result)) {
    }
    window_close(w);
    return result;
  }

 private:
  int get_key_after_drawing() {
    for (int i = 0; i < visible_; ++i) draw_entry(first_ + i);
    set_cursor(2, 2 + current_ - first_ + 1);
    return get_key(true, 0);
  }

  void draw_entry(int index) {
    const Entry& e = entries_[static_cast<size_t>(index)];
    char text[64];
    // The cut is for display alone; the entry keeps its full name for the path.
    const std::string shown = e.name.substr(0, 12);
    if (e.is_folder())
      std::snprintf(text, sizeof text, "  %-12.12s           ", shown.c_str());
    else
      std::snprintf(text, sizeof text, "  %-12.12s   %5d K ", shown.c_str(),
                    static_cast<int>(e.size / 1024));
    if (e.flags & kTagged) text[0] = static_cast<char>(0xFE);
    const uint8_t attribute = colour(index == current_ ? colour_list_bar : colour_list_text);
    write_text(2 + index - first_, 1, attribute, text);
  }

  // True when the list ends, with its result.
  bool done(int key, int& result) {
    switch (key) {
      case kKeyCtrlEnter:
        // Accepts the tags as they are, without touching the current entry; in single-choice mode
        // the key acts as Enter.
        if (multiple_) return result = 0, true;
        [[fallthrough]];
      case kKeyEnter:
        return choose(result);
      case kKeySpace:
        if (multiple_ && !current().is_folder()) tag_and_move();
        return false;
      case kKeyEsc:
        return result = -1, true;
      case kKeyHome:
        current_ = first_ = 0;
        down_ = true;
        return false;
      case kKeyUp:
        up();
        return false;
      case kKeyDown:
        down();
        return false;
      case kKeyPgUp:
        page_up();
        return false;
      case kKeyPgDn:
        page_down();
        return false;
      case kKeyEnd:
        current_ = count_ - 1;
        first_ = count_ - visible_;
        return false;
      default:
        if (key >= 31 && key <= 126) jump_to(static_cast<char>(key));
        return false;
    }
  }

  Entry& current() { return entries_[static_cast<size_t>(current_)]; }

  // The tag is set before the folder test because pick_files finds the chosen folder by it. The
  // list ends at once on a folder, so no more than one is ever tagged.
  bool choose(int& result) {
    current().flags ^= kTagged;
    if (current().is_folder()) return result = 1, true;
    if (!multiple_) return result = 0, true;
    move_on();
    return false;
  }

  void tag_and_move() {
    current().flags ^= kTagged;
    move_on();
  }

  // After a tag the bar goes on in the direction it last moved.
  void move_on() { down_ ? down() : up(); }

  void up() {
    down_ = false;
    if (current_ == 0) {
      current_ = count_ - 1;
      first_ = count_ - visible_;
      return;
    }
    if (--current_ < first_) first_ = current_;
  }

  void down() {
    down_ = true;
    if (current_ == count_ - 1) {
      current_ = first_ = 0;
      return;
    }
    if (++current_ >= first_ + visible_) ++first_;
  }

  void page_up() {
    down_ = false;
    if (first_ == 0) {
      current_ = 0;
      return;
    }
    // With 10 rows and the bar at 25, first_ becomes 15 and the bar moves to 15; with the bar at
    // 7, first_ becomes 0 and the bar stays.
    first_ = std::max(0, current_ - visible_);
    if (current_ >= first_ + visible_) current_ = first_;
  }

  void page_down() {
    down_ = true;
    if (first_ >= count_ - visible_) {
      current_ = count_ - 1;
      return;
    }
    // With 30 entries, 10 rows and the bar at 3, both go to 13; with the bar at 15, the limit 30 -
    // 10 puts both at 20.
    first_ = std::min(current_ + visible_, count_ - visible_);
    if (current_ < first_) current_ = first_;
  }

  void jump_to(char first_character) {
    for (int i = 0; i < count_; ++i) {
      if (entries_[static_cast<size_t>(i)].name.front() != first_character) continue;
      current_ = i;
      // Puts the match near the middle: of 50 entries with 10 rows, entry 40 gives first_ = 35,
      // while entry 48 would give 43 and is held at 40.
      first_ = std::clamp(i - visible_ / 2, 0, count_ - visible_);
      return;
    }
  }

  // The caller's vector, not a copy: the tags set here are read after the list has closed.
  std::vector<Entry>& entries_;
  bool multiple_;
  // Must stay declared before visible_, whose initialiser reads it; members are initialised in the
  // order of declaration.
  int count_;
  int visible_;
  int current_ = 0;
  int first_ = 0;
  bool down_ = true;
};

// The directory the tagged folder entry leads to.
std::string next_directory(const std::string& directory, const Entry& folder) {
  // substr(1) drops the slash put in front for sorting: "/home/u/" and "/docs" give
  // "/home/u/docs/".
  if (folder.flags & kDirectory) return directory + folder.name.substr(1) + "/";
  std::string up = directory.substr(0, directory.size() - 1);
  // Cuts after the last slash left, so "/home/u/" becomes "/home/u" and then "/home/".
  up.erase(up.rfind('/') + 1);
  return up.empty() ? "/" : up;
}

}  // namespace

std::optional<std::vector<std::string>> pick_files(const std::string& mask, bool multiple) {
  SearchPath path = search_path(mask);
  screen_push();
  for (;;) {
    std::vector<Entry> entries = read_entries(path);
    if (entries.empty()) {
      message_box("No files found..");
      screen_pop();
      return std::nullopt;
    }
    write_clear(0, 0, colour(colour_status), " \376 Path: " + path.text());
    status_line(multiple ? "Press <enter> or <space> to tag, ctrl-<enter> to accept."
                         : "Press <enter> to select.");
    const int result = PickList(entries, multiple).run();
    if (result < 0) {
      screen_pop();
      return std::nullopt;
    }
    if (result == 1) {
      const auto folder = std::find_if(entries.begin(), entries.end(), [](const Entry& e) {
        return (e.flags & kTagged) && e.is_folder();
      });
      // The mask is kept, so the new directory is listed with the same one.
      path.directory = next_directory(path.directory, *folder);
      continue;
    }
    screen_pop();
    std::vector<std::string> chosen;
    for (const Entry& e : entries)
      if ((e.flags & kTagged) && !e.is_folder()) chosen.push_back(path.directory + e.name);
    return chosen;
  }
}

}  // namespace ketlo
