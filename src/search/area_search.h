// One walk through an open area's messages for the matcher, for every front end that searches
// an area (`ketmsg search`, the reader's search run): each message is tested against the
// prepared lines of items with message_matches, in message order, and those that match are
// handed to the caller.
//
// The walk reads the base's files front to back in large windows (msgbase/message_scan.h)
// and tests the stored text in place; the header and control information are made only for
// the items that look at them and for the messages the caller asks them of. A message the
// scan cannot vouch for is opened and read through the layer, so that the messages found and
// the messages reported as unreadable are exactly those of a walk that opens every message.
// One message is held at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/msgbase.h"
#include "search/search.h"

namespace ketlo {

// A message the walk found; while the caller looks at it, cur_msg of the area is its number.
class FoundMessage {
 public:
  virtual ~FoundMessage() = default;
  virtual uint32_t number() const = 0;
  // As msg_read delivers them; the header and control information are made on first use.
  virtual const MsgHeader& header() = 0;
  virtual std::string_view control() = 0;
  virtual std::string_view text() = 0;
};

struct AreaSearchCalls {
  // May act on the message, delete or move it too: the walk then goes on behind it as a walk
  // that opens every message would (from cur_msg, which a deletion moves back).
  std::function<void(FoundMessage&)> found;
  // A message that cannot be read, with msgbase_error telling why; the walk goes on behind it.
  std::function<void(uint32_t number)> bad;
  // When set, asked with the number of each message read before it is tested (to show where
  // the walk is, to read keys): false ends the walk there.
  std::function<bool(uint32_t number)> keep_going;
};

// Walks every message of `area`, opened from `name` (as given to area_open), and hands those
// that satisfy one of the prepared lines to calls.found; with last_read not 0, messages whose
// identifier is at most last_read are passed over. 0 when the walk reached the end or
// keep_going ended it, -1 when it ended on a failure of the base (msgbase_error set).
int search_area(MsgArea* area, const std::string& name, const std::vector<SearchLine>& lines,
                uint32_t last_read, const AreaSearchCalls& calls);

}  // namespace ketlo
