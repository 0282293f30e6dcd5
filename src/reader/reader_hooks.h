// What the reader's commands need from the area reader loop's room, which is wired in by it
// (or by start-up) so that the commands do not depend on the loop that calls them.
#pragma once
#include <functional>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

struct ReaderHooks {
  // Brings the area's counters (msg_count, low_msg, high_msg, lastread, visible) up to date
  // from the open area after messages were removed: area_recount with scan mode 0. Empty: the
  // counters keep their old values until the loop counts again.
  std::function<void(AreaRecord&, MsgArea*)> recount;
};
ReaderHooks& reader_hooks();
void reset_reader_hooks();

}  // namespace ketlo
