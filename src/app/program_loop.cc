#include "app/program_loop.h"

#include "app/crash_rescue.h"
#include "areas/listing_mode.h"
#include "areas/open_and_count.h"
#include "areas/scan.h"
#include "areas/scan_index.h"
#include "areas/select_area.h"
#include "core/area.h"
#include "core/main_loop.h"
#include "outside/outside.h"
#include "reader/readarea.h"
#include "ui/keyboard.h"
#include "ui/status.h"
#include "writer/install_writer.h"

namespace ketlo {
namespace {

// An area whose format can be counted from its index is counted so; when that shows unread
// messages it is opened as well, so that the last-read position is exact. Other areas are
// opened and counted.
void count_area(AreaRecord& area) {
  if (scan_from_index(area, 0) != IndexScan::open_it && area.unread == 0) return;
  open_and_count(area);
}

}  // namespace

void run_program_loop() {
  install_reader_hooks();
  install_crash_rescue();
  install_area_picker();
  install_writer();
  install_outside();
  MainLoopSteps steps;
  steps.select_area = [](AreaRecord* last) { return select_area(area_list().head, 0, last); };
  // The area is counted again on leaving it: the last-read pointer moved, and mail may have
  // arrived while it was read.
  steps.readarea = [](AreaRecord* area) {
    const int result = readarea(*area);
    scan_area(*area);
    return result;
  };
  steps.listed = [](const AreaRecord& area) { return area_listed(area, 0); };
  steps.count = count_area;
  steps.escape_pressed = escape_pressed;
  steps.status = [](const std::string& text) { status_line(text); };
  run_main_loop(steps);
}

}  // namespace ketlo
