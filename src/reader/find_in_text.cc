// The keyword search in the text shown.
#include "reader/find_in_text.h"

#include <algorithm>
#include <cctype>

#include "reader/body_view.h"
#include "ui/colours.h"
#include "ui/line_edit.h"
#include "ui/window.h"

namespace ketlo {

namespace {

constexpr int kKeywordMax = 79;

bool holds(const std::string& text, const std::string& keyword) {
  auto same = [](char a, char b) {
    // The casts are needed because tolower is undefined for negative values, which characters
    // above 127 have where char is signed.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(text.begin(), text.end(), keyword.begin(), keyword.end(), same) != text.end();
}

}  // namespace

// Returns a reference to the one stored keyword, so assigning to the result changes what the next
// search offers.
std::string& last_keyword() {
  static std::string keyword;
  return keyword;
}

int mark_keyword(TextLines& lines, const std::string& keyword) {
  int found = -1;
  int index = 0;
  for (TextLine& line : lines) {
    // Cleared before the visibility test, so hidden lines lose the flag of an earlier search too.
    line.flags &= static_cast<uint8_t>(~kLineFound);
    if (!line_visible(line)) continue;
    // The empty keyword is ruled out here because std::search would find it in every line.
    if (!keyword.empty() && holds(line.text, keyword)) {
      line.flags |= kLineFound;
      if (found < 0) found = index;
    }
    // Hidden lines do not count: if the first line is hidden and the third is the first match, the
    // result is 1.
    ++index;
  }
  return found;
}

int find_in_text(MessageRecord& message) {
  Window window{.top = 10,
                .left = 10,
                .bottom = 15,
                .right = 70,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_text(window, 0, 1, "Give the keyword to look for:");
  std::string keyword = last_keyword();
  int result;
  do {
    result = line_edit(13, 12, keyword, 56, kKeywordMax, "", colour(colour_input),
                       colour(colour_box_text));
  } while (result != line_edit_enter && result != line_edit_escape);
  window_close(window);
  // ESC leaves before anything is stored or marked, so the old keyword and the old flags stay.
  if (result == line_edit_escape) return -1;
  last_keyword() = keyword;
  return mark_keyword(message.lines, keyword);
}

}  // namespace ketlo
