#include "app/program_loop.h"

#include <string>

#include "core/area.h"
#include "core/main_loop.h"
#include "ui/boxes.h"

namespace ketlo {
namespace {

int count_areas() {
  int count = 0;
  for (const AreaRecord* area = area_list().head; area; area = area->next) ++count;
  return count;
}

}  // namespace

void run_program_loop() {
  // The area selection screen and the reader are not part of the program yet: say what was
  // loaded and leave, rather than show a screen that does nothing.
  message_box(std::to_string(count_areas()) + " areas loaded; the area list is not available yet",
              -1, 0, 1);
}

}  // namespace ketlo
