// The reader's side of the search's actions, handed in by the reader when it opens the search
// manager, so that search/ includes no reader/ file: the message view in which the Read action
// shows a message found, and the recount of an area that a message found has left.
#pragma once
#include <cstdint>
#include <functional>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

struct FoundView {
  // Shows the message with the reader's commands and returns the view's answer
  // (core/reader_results.h): another area, the other way, or the end of the search.
  std::function<int32_t(MessageRecord&, AreaRecord&, MsgArea*)> view;
  // Brings the area's counters up to date after messages left it.
  std::function<void(AreaRecord&, MsgArea*)> recount;
};

}  // namespace ketlo
