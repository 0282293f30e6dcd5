#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "config/config.h"
#include "output/printer.h"
#include "outside/message_macros.h"
#include "platform/key_codes.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_edit.h"
#include "ui/prompt_field.h"
#include "ui/select_list.h"

namespace ketlo {
namespace {

constexpr int kNameLength = 72;

enum class Existing { append, overwrite, give_up };

Existing ask_append() {
  Window w = open_prompt_window(10, 15, 18, 65);
  window_text(w, 0, 1, "File already exists! Append?");
  window_text(w, 2, 1, "[Y]es : Append to file (or press <ENTER>)");
  window_text(w, 3, 1, "[N]o  : Overwrite file.");
  window_text(w, 5, 1, "<ESC> : Argh! Dunno, quit!");
  Existing answer = Existing::give_up;
  for (;;) {
    const int key = get_key(true, 0);
    if (key == kKeyEnter || key == 'Y' || key == 'y') {
      answer = Existing::append;
    } else if (key == 'N' || key == 'n') {
      answer = Existing::overwrite;
    } else if (key != kKeyEsc) {
      // Other keys are ignored, so the box stays until one of the three answers is given.
      continue;
    }
    break;
  }
  window_close(w);
  return answer;
}

// The name field; Tab offers the configured names. False for Esc.
bool ask_name(std::string& name) {
  Window w = open_prompt_window(10, 2, 15, 77);
  window_text(w, 0, 1, "Give the name of the file to write to:");
  bool chosen = false;
  for (;;) {
    const int end = line_edit(13, 4, name, kNameLength, kNameLength, "", colour(colour_input),
                              colour(colour_box_text));
    if (end == line_edit_enter) chosen = true;
    // A result of -1 leaves the name untouched, and the loop opens the field again with it.
    if (end == line_edit_tab && pick_output_name(name) == 0) chosen = true;
    if (chosen || end == line_edit_escape) break;
  }
  window_close(w);
  return chosen;
}

}  // namespace

int pick_output_name(std::string& name) {
  const std::vector<std::string>& names = config().output_files;
  if (names.empty()) return -1;
  size_t longest = 0;
  for (const std::string& n : names) longest = std::max(longest, n.size());
  const int width = static_cast<int>(longest);
  std::vector<std::string> items;
  for (const std::string& n : names) {
    char item[512];
    std::snprintf(item, sizeof item, " %-*.*s ", width, width, n.c_str());
    items.push_back(item);
  }
  // Centred across an 80-column screen: the window is the item and a column either side.
  const int left = std::max(0, (80 - (width + 4)) / 2);
  // A longest name of 20 gives left = (80 - 24) / 2 = 28; from 78 characters on the sum would be
  // negative and is held at column 0.
  const int chosen = select_from_list(items, 5, left, 23, 79);
  if (chosen < 0) return -1;
  // The items were built in the order of the names, so the index chosen fits both lists.
  name = names[static_cast<size_t>(chosen)];
  return 0;
}

std::FILE* open_output_file(const std::string& path, bool append) {
  // O_NOFOLLOW: a link planted where the file is to be is refused, never written through.
  // The mode is left to the umask, as for any file the user makes.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, append ? "a" : "w");
  // On success the stream owns the descriptor and fclose closes both; when fdopen fails the
  // descriptor is still ours to close.
  if (!stream) ::close(fd);
  return stream;
}

OutputTarget ask_output_file(std::string& name, const AreaRecord& record, const MsgArea* area,
                             const MessageRecord* message) {
  if (!ask_name(name)) return {};
  const std::string path = message ? expand_message_macros(name, record, area, *message, nullptr,
                                                           nullptr, MacroUse::file_name)
                                   : name;
  if (is_printer_name(path)) return {.stream = nullptr, .printer = true};
  // Stays true for a path not found, so a file that appears between the check and the open is
  // added to, not emptied.
  bool append = true;
  struct stat st {};
  // lstat looks at a link itself, so even a dangling one counts as existing and brings up the
  // question.
  if (::lstat(path.c_str(), &st) == 0) {
    const Existing answer = ask_append();
    if (answer == Existing::give_up) return {};
    append = answer == Existing::append;
  }
  std::FILE* stream = open_output_file(path, append);
  if (!stream) message_box("Error opening output file!");
  return {.stream = stream, .printer = false};
}

}  // namespace ketlo
