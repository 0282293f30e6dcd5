// The identifiers of every message of an open area, in message order: index 0 is message 1.
// Each format has its own fastest way to them, which this room alone knows.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace ketlo {

class MsgArea;

// What a listing that takes time tells its caller, who may show it (the layer shows nothing).
enum class UidListStep {
  reading,      // the identifiers are being read from the base (JAM)
  trying_each,  // deleted messages left gaps: each number is tried in turn (JAM)
};
using UidListProgress = std::function<void(UidListStep)>;

// *.MSG: the message file numbers. Squish and Hudson: the identifier of each message number
// 1 … num_msg (a number without one is left out). JAM: its message numbers, which are its
// identifiers — from the first to the highest when there are no gaps, else each number tried
// until num_msg are found or the highest is passed (a count the base header overstates cannot
// keep the search going). Empty for an area that is not open.
std::vector<uint32_t> area_uid_list(MsgArea* area, const UidListProgress& progress = {});

// The uid_list slots of JAM and *.MSG.
std::vector<uint32_t> jam_uid_list(MsgArea* area, const UidListProgress& progress);
std::vector<uint32_t> msg_uid_list(MsgArea* area, const UidListProgress& progress);

}  // namespace ketlo
