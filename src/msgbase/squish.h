// Squish bases: what the program needs of an open Squish area beside the sixteen operations
// (the limits shown on the info screen, undelete, the stored header as the layer's header). The
// on-disk records: msgbase/squish_records.h.
#pragma once
#include <cstdint>

#include "msgbase/addressee_keys.h"
#include "msgbase/format_ops.h"
#include "msgbase/squish_records.h"

namespace ketlo {

class MsgArea;

// The stored header as the layer's header (what msg_open gives before the control information
// and the trailing lines are read): attributes the format holds, names, addresses, dates,
// reply links and the file lists a subject may carry.
struct MsgHeader;
MsgHeader squish_header(const SquishMessageHeader& stored, uint16_t area_type, uint32_t uid);

// squish_hash, the hash of an addressee name: msgbase/addressee_keys.h.

// The limits of a Squish area as its base header keeps them (the rules: format_ops.h).
using SquishLimits = AreaLimits;

// The limits of an open Squish area (as last read or set). False, with code 1, when area is
// not an open Squish area.
bool squish_get_limits(MsgArea* area, SquishLimits& out);
// Changes the limits of an open Squish area. While the area is locked they reach the base
// header at area_unlock; otherwise they are merged into it at once, under a short lock of the
// base. 0, or -1 with the code set (1 not a Squish area, 16 the base lock was refused, 9 or 10
// the header could not be read or written); on -1 the new values are still kept in memory and
// written at the next header merge.
int squish_set_limits(MsgArea* area, const SquishLimits& limits);

// Turns every frame of the free chain that still holds a message back into a message at the
// end of the area, in free-chain order, with a new identifier and the attributes private, sent
// and scanned (so that no tosser sends it again). The area must be locked (code 16 otherwise).
// Free frames that cannot hold a message (lengths out of range) stay free. Returns how many
// messages were restored, or -1 (code 9 when a frame cannot be read, 10 when one cannot be
// written; what was restored before stays restored).
int32_t squish_undelete(MsgArea* area);

}  // namespace ketlo
