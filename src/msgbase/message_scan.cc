// The choice of a format's sequential reader, by the type word area_open chose the format by.
#include "msgbase/message_scan.h"

#include "core/area_type.h"

namespace ketlo {

std::unique_ptr<MessageScan> message_scan_open(MsgArea* area, const std::string& name) {
  if (!area || area->signature != kAreaSignature) return nullptr;
  switch (area_format(area->type)) {
    case AreaFormat::squish:
      return squish_scan_open(area, name);
    case AreaFormat::jam:
      return jam_scan_open(area, name);
    case AreaFormat::msg:
      return msg_scan_open(area, name);
    default:
      return nullptr;
  }
}

}  // namespace ketlo
