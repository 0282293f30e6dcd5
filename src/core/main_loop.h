// The main loop between the area selection screen and the area reader, and the search for the
// next area with unread mail.
//
// The screens and the scanners live in higher layers; the loop receives them as steps, so that
// its control flow stands here once and can be driven by tests.
#pragma once
#include <functional>
#include <string>

#include "core/area.h"
#include "core/reader_results.h"

namespace ketlo {

struct MainLoopSteps {
  // The area selection screen (normal mode) with the highlight on `last`; none to leave.
  std::function<AreaRecord*(AreaRecord* last)> select_area;
  // The reader for one area; its result code.
  std::function<int(AreaRecord* area)> readarea;
  // Whether the current listing mode of the area selection screen shows the area.
  std::function<bool(const AreaRecord& area)> listed;
  // Counts an area not yet scanned in this run (index scan, then open-and-count as needed).
  std::function<void(AreaRecord& area)> count;
  // True when a waiting key is ESC (other waiting keys are dropped).
  std::function<bool()> escape_pressed;
  // Shows a text on the status line.
  std::function<void(const std::string& text)> status;
};

// The area after (kReaderNextAreaUnread) or before (kReaderPrevAreaUnread) `area` that the listing
// shows and that has unread messages; none at the end of the list or when ESC is pressed.
AreaRecord* next_area_with_mail(AreaRecord* area, int code, const MainLoopSteps& steps);

// Alternates between selection and reading until the selection gives none or the reader
// kReaderQuit.
void run_main_loop(const MainLoopSteps& steps);

}  // namespace ketlo
