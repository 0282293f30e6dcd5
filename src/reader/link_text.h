// The reply-link text on the reader's top row: the message this one replies to, its replies
// and the next reply of a JAM chain, as message numbers with triangles that point along the
// chain.
#pragma once
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

inline constexpr size_t kLinkTextMax = 90;
inline constexpr char kLinkBack = '\x11';     // left-pointing triangle behind the parent
inline constexpr char kLinkForward = '\x10';  // right-pointing triangle before the replies

// "  12\x11\x1015 20 (31)": the parent's number right-aligned in four columns and a left
// triangle (six blanks without a parent), each reply's number and a blank, the next reply in
// parentheses; a right triangle replaces the blank at index 5 when replies follow. Links to
// messages that are gone or hidden from the user are left out. At most kLinkTextMax
// characters. The area's current message is put back on the message shown.
std::string link_text(const MessageRecord& message, MsgArea* area, const AreaRecord& record);

}  // namespace ketlo
