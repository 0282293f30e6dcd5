// Building the reply-link text.
#include "reader/link_text.h"

#include <cstdio>

#include "message/message_lookup.h"

namespace ketlo {

namespace {

// The start of the text is always laid out for six places: four for the parent's number, the back
// sign at index 4, and a blank at index 5 that the forward sign may replace.
constexpr size_t kForwardIndex = 5;

// The number of the linked message when it exists and may be shown, else 0.
uint32_t shown_link(MsgArea* area, const AreaRecord& record, uint32_t uid) {
  const uint32_t number = number_of_uid(area, uid);
  return message_visible(area, record, number) ? number : 0;
}

}  // namespace

std::string link_text(const MessageRecord& message, MsgArea* area, const AreaRecord& record) {
  // The lookups may move the area's current message; restore_current puts it back at the end.
  const uint32_t shown = area->cur_msg;
  const MsgHeader& header = message.header;
  std::string text = "      ";
  if (const uint32_t parent = shown_link(area, record, header.reply_to)) {
    char start[16];
    std::snprintf(start, sizeof start, "%4lu%c ", static_cast<unsigned long>(parent), kLinkBack);
    text = start;
  }
  bool replies = false;
  for (uint32_t uid : header.replies) {
    // The first 0 ends the list of replies.
    if (uid == 0) break;
    if (const uint32_t number = shown_link(area, record, uid)) {
      text += std::to_string(number) + ' ';
      replies = true;
    }
  }
  const uint32_t next = shown_link(area, record, header.reply_next);
  if (next) text += "(" + std::to_string(next) + ")";
  // Parent 12, replies 15 and 18 and next 20 give "  12", the two signs, then "15 18 (20)".
  if ((next || replies) && text.size() > kForwardIndex) text[kForwardIndex] = kLinkForward;
  restore_current(area, shown);
  return text.substr(0, kLinkTextMax);
}

}  // namespace ketlo
