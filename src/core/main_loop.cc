/*
 * Drives the program as a cycle of choosing an area and reading it, with the reader's result code
 * deciding the next turn. The two unread codes first try a search along the list; if that finds
 * nothing, the selection screen opens with the highlight on the area just read.
 */
#include "core/main_loop.h"

#include <cstdio>

namespace ketlo {
namespace {

AreaRecord* step(AreaRecord* area, int code) {
  return code == kReaderNextAreaUnread ? area->next : area->prev;
}

}  // namespace

AreaRecord* next_area_with_mail(AreaRecord* area, int code, const MainLoopSteps& steps) {
  if (!area) return nullptr;
  for (AreaRecord* candidate = step(area, code); candidate; candidate = step(candidate, code)) {
    if (!steps.listed(*candidate)) continue;
    if (steps.escape_pressed()) return nullptr;
    char text[80];
    std::snprintf(text, sizeof text, "Scanning area: %-.50s", candidate->tag.c_str());
    steps.status(text);
    // unread means nothing before a count, so an unscanned area is counted before the test below.
    if (!candidate->scanned) steps.count(*candidate);
    if (candidate->unread > 0) return candidate;
  }
  return nullptr;
}

void run_main_loop(const MainLoopSteps& steps) {
  AreaRecord* last = area_list().head;
  AreaRecord* area = nullptr;
  // Neither of the search codes, so the first turn goes to the selection screen while area is
  // still null.
  int result = -3;
  for (;;) {
    AreaRecord* found = nullptr;
    if (result == kReaderNextAreaUnread || result == kReaderPrevAreaUnread)
      found = next_area_with_mail(area, result, steps);
    area = found ? found : steps.select_area(last);
    if (!area) return;
    result = steps.readarea(area);
    if (result == kReaderQuit) return;
    last = area;
  }
}

}  // namespace ketlo
