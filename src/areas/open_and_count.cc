// Counting an area through the layer.
#include "areas/open_and_count.h"

#include "message/area_recount.h"
#include "msgbase/msgbase.h"

namespace ketlo {

MsgArea* open_for_count(AreaRecord& area) {
  MsgArea* handle = area_open(area.path, kAreaOpenExisting, area.base_type);
  if (handle) {
    area.unreadable = 0;
    area_recount(area, handle, kRecountForCounting);
    return handle;
  }
  const uint16_t error = msgbase_error();
  area.scanned = 1;
  area.msg_count = area.high_msg = area.low_msg = area.lastread = area.unread = 0;
  // A missing base is marked like a damaged one: the user sees that it cannot be read.
  area.unreadable = error != 0 ? error : uint16_t{kErrCantOpen};
  return nullptr;
}

void close_counted(AreaRecord& area, MsgArea* handle) {
  area_close(handle);
  if (area.lastread < 0) area.lastread = 0;
}

void open_and_count(AreaRecord& area) {
  if (MsgArea* handle = open_for_count(area)) close_counted(area, handle);
}

}  // namespace ketlo
