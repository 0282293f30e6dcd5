// Following reply links.
#include "reader/reply_links.h"

#include <cstdio>
#include <string>
#include <vector>

#include "message/message_lookup.h"
#include "ui/pick_list.h"

namespace ketlo {

namespace {

// Turns the reply identifiers kept in a message header into message numbers of the open area, with
// 0 for nowhere to go. pick_reply goes straight through follow_link when every slot after the
// first is zero. Otherwise existing_replies keeps number and list line side by side, so the index
// that comes back from the pick list leads directly to a number.
struct Reply {
  uint32_t number;
  std::string entry;
};

// The replies that exist, with their senders read from the headers.
std::vector<Reply> existing_replies(const MessageRecord& message, MsgArea* area) {
  std::vector<Reply> replies;
  for (uint32_t uid : message.header.replies) {
    const uint32_t number = number_of_uid(area, uid);
    if (number == 0) continue;
    MsgHeader header;
    if (!read_header(area, number, header)) continue;
    char entry[64];
    // The precision pads the number with zeros to four digits: 12 becomes "0012", while 12345
    // keeps its five. A long sender name is cut by the buffer at 63 characters in all.
    std::snprintf(entry, sizeof entry, " %-4.4lu %-34s ", static_cast<unsigned long>(number),
                  header.from.c_str());
    replies.push_back({number, entry});
  }
  return replies;
}

bool only_first_slot(const MsgHeader& header) {
  for (size_t i = 1; i < header.replies.size(); ++i)
    if (header.replies[i] != 0) return false;
  return true;
}

}  // namespace

uint32_t follow_link(MsgArea* area, uint32_t uid) {
  const uint32_t number = number_of_uid(area, uid);
  return message_exists(area, number) ? number : 0;
}

uint32_t pick_reply(const MessageRecord& message, MsgArea* area) {
  if (only_first_slot(message.header)) return follow_link(area, message.header.replies[0]);
  const uint32_t shown = area->cur_msg;
  const std::vector<Reply> replies = existing_replies(message, area);
  if (replies.empty()) return 0;
  if (replies.size() == 1) return replies[0].number;
  std::vector<std::string> entries;
  for (const Reply& reply : replies) entries.push_back(reply.entry);
  const int chosen = pick_list(entries, nullptr, 5, 19, 23, 79);
  return chosen < 0 ? shown : replies[static_cast<size_t>(chosen)].number;
}

}  // namespace ketlo
