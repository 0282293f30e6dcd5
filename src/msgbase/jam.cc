// Placeholder until the jam format lands: opening fails with "File/Message doesn't exist".
#include "msgbase/formats.h"
#include "msgbase/msgbase.h"

namespace ketlo {

MsgArea* jam_area_open(const std::string&, int, uint16_t) {
  set_msgbase_error(kErrNoMessage);
  return nullptr;
}

}  // namespace ketlo
