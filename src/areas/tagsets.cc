#include "areas/tagsets.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "config/config.h"
#include "core/area.h"
#include "core/textfile.h"
#include "platform/file.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/line_edit.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace ketlo {
namespace {

constexpr size_t kDescriptionShown = 78;
constexpr size_t kDescriptionWritten = 55;
constexpr const char* kNotFound = "Not found.";
constexpr const char* kNoDescription = "No description present.";

std::string stored_description(std::string text) {
  if (text.size() > kDescriptionWritten) text.resize(kDescriptionWritten);
  for (char& c : text)
    if (c == '~') c = '^';
  return text;
}

// The description edited in a window across the middle of the screen; false for ESC.
bool edit_description(std::string& description) {
  const int middle_row = screen_rows() / 2;
  const int middle_col = screen_cols() / 2;
  Window window{.top = middle_row - 2,
                .left = middle_col - 30,
                .bottom = middle_row + 2,
                .right = middle_col + 30,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_title(window, kTitleLeft, " Description", 0);
  // A hand-edited set may hold more than is stored again: the field shows what will be kept.
  if (description.size() > kDescriptionWritten) description.resize(kDescriptionWritten);
  int result = line_edit(middle_row, middle_col - 28, description, 55, 55, "", colour(colour_input),
                         colour(colour_box_text));
  window_close(window);
  return result != line_edit_escape;
}

}  // namespace

std::string tagset_path(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "ketlo%d.tag", number);
  return path_join(config().config_dir, name);
}

std::string tagset_description(int number) {
  TextFile* file = text_open(tagset_path(number));
  if (!file) return kNotFound;
  std::string description = kNoDescription;
  if (const char* first = text_read_line(file); first && first[0] == ';') {
    description = first + 1;
    if (description.size() > kDescriptionShown) description.resize(kDescriptionShown);
  }
  text_close(file);
  return description;
}

int tagset_load(int number) {
  TextFile* file = text_open(tagset_path(number));
  if (!file) return -1;
  for (AreaRecord* area = area_list().head; area; area = area->next) area->tagged = 0;
  while (const char* line = text_read_line(file)) {
    if (!*line) continue;
    for (AreaRecord* area = area_list().head; area; area = area->next)
      if (strcasecmp(area->tag.c_str(), line) == 0) area->tagged = 1;
  }
  text_close(file);
  return 0;
}

// The set is written under a temporary name and put in place only when it is complete: a disk
// that fills up halfway leaves the stored set as it was.
int tagset_save(int number, const std::string& description) {
  const std::string path = tagset_path(number);
  const std::string temporary = path + ".new";
  FILE* out = std::fopen(temporary.c_str(), "w");
  if (!out) return -1;
  std::fprintf(out, ";%s\n", stored_description(description).c_str());
  for (const AreaRecord* area = area_list().head; area; area = area->next)
    if (area->tagged) std::fprintf(out, "%s\n", area->tag.c_str());
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0)
    return 0;
  std::remove(temporary.c_str());
  return -1;
}

int tagset_pick() {
  std::vector<std::string> entries;
  for (int n = 0; n < kTagSetCount; ++n) {
    char entry[96];
    std::snprintf(entry, sizeof entry, " ~%d~ - %-55s ", n, tagset_description(n).c_str());
    entries.emplace_back(entry);
  }
  return pick_list(entries, nullptr, 5, 10, 20, 79);
}

void tagset_save_dialog() {
  int number = tagset_pick();
  if (number < 0) return;
  // The field starts with the set's own description; the picker's words for a set not saved
  // yet or saved without one are no description to keep.
  std::string description = tagset_description(number);
  if (description == kNotFound || description == kNoDescription) description.clear();
  if (!edit_description(description)) return;
  if (tagset_save(number, description) != 0) message_box("Error opening file!");
}

void tagset_load_dialog() {
  int number = tagset_pick();
  if (number < 0) return;
  if (tagset_load(number) != 0) message_box("Error reading tagfile!");
}

}  // namespace ketlo
