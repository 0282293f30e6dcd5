// The unread messages of an open JAM area addressed to the user, found in its index (each
// record keeps the JAM CRC of the addressee) rather than in the headers: the
// addressee_hits slot.
#pragma once
#include <cstdint>
#include <span>

#include "msgbase/format_ops.h"

namespace ketlo {

AddresseeHits jam_addressee_hits(MsgArea* area, int32_t lastread, int32_t high_msg,
                                 std::span<const uint32_t> user_keys);

}  // namespace ketlo
