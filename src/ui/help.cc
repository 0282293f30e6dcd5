#include "ui/help.h"

#include <algorithm>

#include "platform/data_dir.h"
#include "platform/file.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/help_file.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/ui_settings.h"
#include "ui/window.h"

namespace ketlo {
namespace {

// No help page is anywhere near this long; a larger length means a damaged file.
constexpr uint32_t kLongestPage = 1u << 20;
constexpr char kTitle[] = "~ Help! ~";
constexpr int kTitleWidth = 7;  // its display length, and the box is never narrower

// The configuration directory's help file, else the installed one; the first is named in the
// error when neither is there.
std::string help_path() {
  const std::string& dir = ui_settings().config_dir;
  const std::string own = dir.empty() ? std::string("ketlo.hlp") : path_join(dir, "ketlo.hlp");
  if (file_exists(resolve_name(own))) return own;
  const std::string share = installed_data_dir();
  if (share.empty() || !file_exists(path_join(share, "ketlo.hlp"))) return own;
  return path_join(share, "ketlo.hlp");
}

// The text of a page, or false when the file is short or damaged.
bool read_page(int fd, int page, std::string* text) {
  uint8_t table[kHelpTableSize];
  if (file_read(fd, table, sizeof table) != static_cast<long>(sizeof table)) return false;
  if (page < 0 || page >= kHelpPageCount) return false;
  HelpPageRef ref = help_page_ref(table, page);
  int64_t length = file_length(fd);
  if (ref.length > kLongestPage || static_cast<int64_t>(ref.offset) + ref.length > length)
    return false;
  text->assign(ref.length, '\0');
  return file_read_at(fd, ref.offset, text->data(), ref.length) == static_cast<long>(ref.length);
}

void show_lines(const std::vector<std::string>& lines) {
  int n = static_cast<int>(lines.size());
  // At least as wide as the title.
  int w = kTitleWidth;
  for (const std::string& line : lines) w = std::max(w, static_cast<int>(line.size()));
  bool clock_was_running = clock_running();
  clock_off();
  int top = std::max((screen_rows() - n - 3) / 2, 0);
  int left = std::max((screen_cols() - w - 4) / 2, 0);
  Window window{.top = top,
                .left = left,
                .bottom = top + n + 3,
                .right = left + w + 3,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_title(window, kTitleCentre, kTitle, colour(colour_box_title));
  for (int i = 0; i < n; ++i) window_text(window, i + 1, 1, lines[i]);
  get_key(true, 0);
  if (clock_was_running) clock_on();
  window_close(window);
}

}  // namespace

std::vector<std::string> help_lines(const std::string& text, int width) {
  std::vector<std::string> lines;
  width = std::max(width, 1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::replace(line.begin(), line.end(), '\t', ' ');
    while (line.size() > static_cast<size_t>(width)) {
      size_t cut = line.rfind(' ', width);
      size_t next = cut == std::string::npos || cut == 0 ? width : cut + 1;
      lines.push_back(line.substr(0, cut == std::string::npos || cut == 0 ? width : cut));
      line.erase(0, next);
    }
    lines.push_back(line);
    start = end + 1;
  }
  // The final line end closes the last line rather than opening an empty one.
  if (!lines.empty() && lines.back().empty() && !text.empty() && text.back() == '\n')
    lines.pop_back();
  return lines;
}

void show_help(int page) {
  std::string path = help_path();
  int fd = file_open(path, FileAccess::read);
  if (fd < 0) {
    message_box("Error opening helpfile (" + path + ")!");
    return;
  }
  std::string text;
  bool ok = read_page(fd, page, &text);
  file_close(fd);
  if (!ok) {
    message_box("Error reading helpfile!");
    return;
  }
  std::vector<std::string> lines = help_lines(text, screen_cols() - 4);
  // A page taller than the screen shows what fits.
  size_t room = static_cast<size_t>(std::max(screen_rows() - 4, 0));
  if (lines.size() > room) lines.resize(room);
  show_lines(lines);
}

}  // namespace ketlo
