// Last-read pointers: where the user stopped reading in an area, kept in each format's own
// file so that the tosser and other readers of the same base share it (the layouts:
// msgbase/lastread_records.h). The value stored is always a unique identifier, never a
// position; the reader turns it into a message number with uid_to_number. Failures are shown
// with report_box and give 0 ("nothing read").
#pragma once
#include <cstdint>

#include "msgbase/format_ops.h"

namespace ketlo {

class MsgArea;
struct AreaRecord;

// The settings come from the settings record: lastread_name, squish_lastread_offset,
// hudson_lastread_offset, the first of the user's names (its JAM CRC finds the JAM record)
// and opt_jam_lastread_field.

// Forgets the kept Hudson record and puts the plain lock back (start-up and tests).
void lastread_reset();

// Takes the area lock for the JAM record write, retrying as the user wishes; 0 once locked,
// -1 when the user gave up. The reader installs its retrying form; until then (and in
// programs without a screen) one plain area_lock is tried.
using AreaLockRetry = int (*)(MsgArea* area);
void set_lastread_lock(AreaLockRetry lock);

// The identifier of the last message read in the area (opened as `handle`), 0 when nothing
// was read or the file cannot be read.
uint32_t lastread_load(const AreaRecord& area, MsgArea* handle);

// Stores `last` as the area's last-read identifier; `highest` (the highest identifier seen in
// this visit) is kept by JAM only. Failures are shown; the caller goes on either way. A base
// opened for reading only is left alone (JAM, Hudson) or tried without a word on failure.
void lastread_save(const AreaRecord& area, uint32_t last, uint32_t highest, MsgArea* handle);

// Scan modes of lastread_position.
enum : int {
  kLastreadForReading = 0,   // the message to show first: the last one read
  kLastreadForCounting = 1,  // how many messages count as read
};

// The message number in the open area that the last-read identifier `uid` stands for.
//  - for reading: the first message at or above uid (uid 0 counts as 1), else the last one
//    below it, else the first message; never below 1.
//  - for counting: uid 0 gives the first message's number - 1 (-1 in an empty area); else
//    uid's own number, else the number of the next message above it - 1, else the number of
//    the next one below it.
int32_t lastread_position(MsgArea* handle, uint32_t uid, int scan_mode);

// The box text of a failure ("" for none).
const char* lastread_failure_text(LastreadFailure failure);

}  // namespace ketlo
