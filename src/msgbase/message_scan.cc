// The choice of a format's sequential reader: its table's message_scan slot.
#include "msgbase/message_scan.h"

#include "msgbase/format_ops.h"

namespace ketlo {

std::unique_ptr<MessageScan> message_scan_open(MsgArea* area, const std::string& name) {
  if (!area || area->signature != kAreaSignature) return nullptr;
  const auto open = format_ops(area->type).message_scan;
  return open ? open(area, name) : nullptr;
}

}  // namespace ketlo
