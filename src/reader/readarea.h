// The area reader loop: everything between picking an area and coming back to the area list.
// It opens the area, brings its counters up to date, shows the empty-area screen or walks from
// message to message through the message view, runs the area-wide actions the view asks for
// (undelete, renumber, the user menu), and on leaving stores the last-read pointer, closes the
// area and settles the marks.
#pragma once
#include <cstdint>

#include "core/area.h"

namespace ketlo {

class MsgArea;

// Reads one area. Returns kReaderLeaveArea (-3), kReaderQuit (-23), kReaderNextAreaUnread
// (-28), kReaderPrevAreaUnread (-29), or 0 when the area could not be opened or read or was
// left from the empty-area screen (0 and -3 both bring back the area list).
int readarea(AreaRecord& area);

// Closes and opens the area again (after a message could not be read, or around a program
// that may change the base), storing the last-read pointer first and recounting afterwards.
// 0; -1 when the close failed (the area stays open) or the area is empty afterwards; -2 when
// it could not be opened again (handle is then null).
int area_reopen(AreaRecord& area, MsgArea*& handle, uint32_t last_uid, uint32_t max_uid);

// Stores the last-read pointer of the area being read, if one is (the rescue of a fatal
// fault: the area stays open, the program ends).
void save_lastread_of_visit();

// Connects the rooms that the reader loop serves: message loading and the JAM last-read
// writer lock through area_lock_retry, and the reader's commands recount through area_recount.
// Called once before the first area is read (start of the main loop, tests).
void install_reader_hooks();

}  // namespace ketlo
