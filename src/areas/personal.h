// Personal mail: finding the unread messages addressed to one of the user's names while the
// areas are scanned; each one is shown at once in the reader's personal-mail view
// (reader/personal_view.h).
//
// The user's names are config().names up to the first empty one. Where a format's index keeps
// a key of each addressee (addressee_key), the user's mail is found in the index without
// reading headers; other areas are searched header by header, Hudson through its addressee
// index (scan_hudson.h).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/area.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The keys the format's index keeps for the user's names (none when it keeps no addressee).
std::vector<uint32_t> user_addressee_keys(const FormatOps& format);
// A stored name that begins with one of the user's names, ignoring case (Hudson's addressee
// index keeps the name as typed, cut to 35 characters).
bool name_begins_with_user(std::string_view stored);

// The personal searches of an open, counted area: the messages after the last-read position
// (area.lastread) up to high_msg. The header search reads each header and shows its progress
// in a window on rows 17-19; ESC there stops. The index search reads the index of a format
// with addressee_hits from the last-read message on, and shows its failures. Each returns
// true when the user stopped the scan (ESC, or -3 from the view).
bool personal_search_headers(MsgArea* handle, AreaRecord& area);
bool personal_search_index(MsgArea* handle, AreaRecord& area);

}  // namespace ketlo
