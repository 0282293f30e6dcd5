/*
 * Keeps one search text between key presses and turns it into a highlight position in the area
 * list. A non-zero key edits the text, redraws it and searches the listed areas, first for a tag
 * that begins with it, then for one that contains it. Key 0 empties it and restores the border.
 */
#include "areas/speed_search.h"

#include <strings.h>

#include <cctype>
#include <cstdio>

#include "areas/listing_mode.h"
#include "platform/key_codes.h"
#include "ui/colours.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

constexpr int kCtrlL = 12;
constexpr int kBorderWidth = 22;
constexpr uint8_t kBorderLine = 0xC4;

std::string g_text;

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void draw_text() {
  char shown[kSpeedSearchMax + 4];
  std::snprintf(shown, sizeof shown, "[%-19.19s]", g_text.c_str());
  write_text(kSpeedSearchRow, kSpeedSearchColumn, colour(colour_list_frame), shown);
}

// The index of the first listed area from start on that `matches`, or -1.
template <typename Match>
int find_from(const AreaRecord* start, int index, int pick, Match matches) {
  for (const AreaRecord* area = start; area; area = area->next) {
    if (!area_listed(*area, pick)) continue;
    if (matches(*area)) return index;
    // Areas that are not listed are passed over uncounted, so the result is a position among
    // listed areas, not in the linked list.
    ++index;
  }
  return -1;
}

}  // namespace

int speed_search(int key, const AreaRecord* start, int start_index, int pick) {
  if (key == 0) {
    g_text.clear();
    fill_rect(kSpeedSearchRow, kSpeedSearchColumn, kSpeedSearchRow,
              kSpeedSearchColumn + kBorderWidth - 1, colour(colour_list_frame), kBorderLine);
    return -1;
  }
  if (key == kKeyBackspace) {
    if (!g_text.empty()) g_text.pop_back();
  } else if (key != kCtrlL && g_text.size() < kSpeedSearchMax) {
    g_text += static_cast<char>(key);
  }
  draw_text();
  const std::string wanted = lowered(g_text);
  // An emptied text compares zero characters, so the first listed area matches.
  const int begins = find_from(start, start_index, pick, [&](const AreaRecord& area) {
    return strncasecmp(area.tag.c_str(), g_text.c_str(), g_text.size()) == 0;
  });
  if (begins >= 0) return begins;
  // Runs only when no tag begins with the text: for "ger" a later GER.TALK wins over an earlier
  // NET.GER.
  return find_from(start, start_index, pick, [&](const AreaRecord& area) {
    return lowered(area.tag).find(wanted) != std::string::npos;
  });
}

const std::string& speed_search_text() {
  return g_text;
}

void reset_speed_search() {
  g_text.clear();
}

}  // namespace ketlo
