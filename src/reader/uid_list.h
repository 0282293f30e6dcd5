// The identifiers of every message of an open area in message order: what the message list
// walks while it is shown, rebuilt each time the list opens or the area changes under it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

struct UidList {
  std::vector<uint32_t> uids;  // index 0 = first message

  size_t size() const { return uids.size(); }
  bool empty() const { return uids.empty(); }
  uint32_t operator[](size_t index) const { return uids[index]; }
  // The index of uid, or 0 when the list does not hold it.
  size_t index_of(uint32_t uid) const;
};

// Builds the list of the open area `handle` of `area`. With `visible_only` it is the area's
// visible set (private-message hiding). Otherwise it is the layer's list (area_uid_list of
// msgbase/uid_list.h); while the layer reads the base a small "Wait..." box is shown, which
// says "Scanning..." when deleted messages leave gaps and each number has to be tried.
UidList build_uid_list(MsgArea* handle, const AreaRecord& area, bool visible_only);

}  // namespace ketlo
