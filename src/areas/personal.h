// Personal mail: finding the unread messages addressed to one of the user's names while the
// areas are scanned; each one is shown at once in the reader's personal-mail view
// (reader/personal_view.h).
//
// The user's names are config().names up to the first empty one; each carries the two values
// the indexes store for an addressee (the Squish hash and the JAM CRC), so that Squish and JAM
// are searched without reading headers. *.MSG areas are searched header by header, Hudson
// through its addressee index (scan_hudson.h).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// True when the stored JAM CRC belongs to one of the user's names.
bool jam_crc_is_user(uint32_t crc);
// A stored name that begins with one of the user's names, ignoring case (Hudson's addressee
// index keeps the name as typed, cut to 35 characters).
bool name_begins_with_user(std::string_view stored);

// The personal searches of an open, counted area: the messages after the last-read position
// (area.lastread) up to high_msg. *.MSG reads each header and shows its progress in a window
// on rows 17-19; ESC there stops. JAM reads the base's index from the last-read message on.
// Each returns true when the user stopped the scan (ESC, or -3 from the view).
bool personal_search_msg(MsgArea* handle, AreaRecord& area);
bool personal_search_jam(MsgArea* handle, AreaRecord& area);

// The identifiers the JAM search would show, without showing them (the search's first half).
std::vector<uint32_t> jam_personal_hits(MsgArea* handle, const AreaRecord& area);

}  // namespace ketlo
