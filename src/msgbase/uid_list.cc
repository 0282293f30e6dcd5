/*
 * Collects the identifiers of an open area's messages, through the format's own uid_list slot when
 * it has one and otherwise by asking for the identifier at each position.
 */
#include "msgbase/uid_list.h"

#include "msgbase/format_ops.h"
#include "msgbase/msg.h"
#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

void tell(const UidListProgress& progress, UidListStep step) {
  if (progress) progress(step);
}

std::vector<uint32_t> positional_uids(MsgArea* area) {
  std::vector<uint32_t> uids;
  uids.reserve(area->num_msg);
  for (uint32_t number = 1; number <= area->num_msg; ++number)
    if (const uint32_t uid = number_to_uid(area, number)) uids.push_back(uid);
  return uids;
}

}  // namespace

std::vector<uint32_t> jam_uid_list(MsgArea* area, const UidListProgress& progress) {
  tell(progress, UidListStep::reading);
  std::vector<uint32_t> uids;
  // A JAM message number is its identifier, so this result also serves as the first uid.
  const uint32_t first = uid_to_number(area, 1, kUidAtLeast);
  const uint32_t high = area->high_msg;
  const uint32_t count = area->num_msg;
  // Past this check the unsigned high - first cannot wrap.
  if (first == 0 || count == 0 || high < first) return uids;
  // With first 5, high 9 and count 5 the span is full and needs no look-ups; count 4 means a gap,
  // so each is tried.
  if (high - first + 1 == count) {
    uids.reserve(count);
    for (uint32_t uid = first; uid <= high; ++uid) uids.push_back(uid);
    return uids;
  }
  tell(progress, UidListStep::trying_each);
  for (uint32_t uid = first; uids.size() < count && uid <= high; ++uid)
    if (uid_to_number(area, uid, kUidExact) == uid) uids.push_back(uid);
  return uids;
}

std::vector<uint32_t> msg_uid_list(MsgArea* area, const UidListProgress&) {
  const std::vector<uint32_t>* numbers = msg_numbers(area);
  // Returns a copy; a null list gives an empty one.
  return numbers ? *numbers : std::vector<uint32_t>{};
}

std::vector<uint32_t> area_uid_list(MsgArea* area, const UidListProgress& progress) {
  if (!area) return {};
  const auto list = format_ops(area->type).uid_list;
  return list ? list(area, progress) : positional_uids(area);
}

}  // namespace ketlo
