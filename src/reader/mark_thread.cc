// Marking many messages at once.
#include "reader/mark_thread.h"

#include <cstdio>
#include <memory>
#include <unordered_set>

#include "core/marklist.h"
#include "message/message_lookup.h"
#include "reader/marks.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"

namespace ketlo {

namespace {

void notice(const char* format, uint32_t number) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long>(number));
  message_box(text);
}

// Marks message `number` (identifier uid) once it opens and reads its links; false, after
// saying why, when the walk stops here.
bool visit(AreaRecord& area, MsgArea* handle, uint32_t uid, uint32_t number,
           std::unordered_set<uint32_t>& visited, MsgHeader& header) {
  MsgHandle* message = msg_open(handle, kMsgHeaderOnly, static_cast<int32_t>(number));
  if (!message) {
    notice("Cannot open msg#%lu!", number);
    return false;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Marking message #%lu..", static_cast<unsigned long>(number));
  status_line(text);
  screen_flush_soon();
  add_mark(area, uid);
  visited.insert(uid);
  const bool read = msg_read(message, &header, 0, 0, nullptr, 0, nullptr) >= 0;
  msg_close(message);
  if (!read) notice("Error reading msg#%lu!", number);
  return read;
}

}  // namespace

void mark_all(AreaRecord& area, const std::vector<uint32_t>& uids) {
  for (uint32_t uid : uids)
    if (!add_mark(area, uid)) return;
}

void unmark_all(AreaRecord& area) {
  area.marks = std::make_unique<MarkList>();
}

void mark_thread(AreaRecord& area, MsgArea* handle, const MessageRecord& message) {
  screen_push();
  // The visited set has no limit of its own: a thread larger than the mark limit must still
  // end, and its links point back and forth (a reply names its original and the original its
  // replies).
  std::unordered_set<uint32_t> visited;
  // The links are walked depth first in the order replied-to, next reply, replies; an
  // explicit stack keeps long threads off the call stack.
  std::vector<uint32_t> pending{message.uid};
  while (!pending.empty()) {
    const uint32_t uid = pending.back();
    pending.pop_back();
    if (visited.count(uid)) continue;
    const uint32_t number = number_of_uid(handle, uid);
    if (number == 0) continue;
    MsgHeader header;
    if (!visit(area, handle, uid, number, visited, header)) continue;
    for (auto reply = header.replies.rbegin(); reply != header.replies.rend(); ++reply)
      if (*reply) pending.push_back(*reply);
    if (header.reply_next) pending.push_back(header.reply_next);
    if (header.reply_to) pending.push_back(header.reply_to);
  }
  char text[80];
  std::snprintf(text, sizeof text,
                visited.size() == 1 ? " \xFE %d message was marked. Press any key."
                                    : " \xFE %d messages were marked. Press any key.",
                static_cast<int>(visited.size()));
  status_line(text);
  get_key(false, kContextNone);
  screen_pop();
}

}  // namespace ketlo
