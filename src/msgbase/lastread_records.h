// Each format's last-read pointer of one user, read and written (the lastread_read and
// lastread_write slots of format_ops.h), and the user's Hudson record that every board shares:
//
//   Squish   "<path>.sql"             u32 identifiers; entry squish_entry is the user's
//   *.MSG    "<path>/<msg_file_name>" one u16 message (file) number
//   JAM      "<path>.jlr"             16-byte records {user CRC, user id, last read, highest
//                                     read}, the user's found by his CRC (on the open area)
//   Hudson   "<hudson_path>/lastread.bbs"  400 bytes per user, u16 message numbers for boards
//                                     1-200; record hudson_record is the user's
//
// All numbers little-endian. The value is always a unique identifier (the *.MSG file number,
// the Hudson message number), never a position.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/format_ops.h"
#include "msgbase/hudson_records.h"

namespace ketlo {

uint32_t squish_read_lastread(const std::string& path, MsgArea* area, const LastreadUser& user,
                              LastreadFailure& failure);
LastreadFailure squish_write_lastread(const std::string& path, MsgArea* area,
                                      const LastreadUser& user, uint32_t last, uint32_t highest);
uint32_t msg_read_lastread(const std::string& path, MsgArea* area, const LastreadUser& user,
                           LastreadFailure& failure);
// The number is written over the old one and the file then cut behind it, so that there is
// no moment of an empty file (which a full disk could make the end result).
LastreadFailure msg_write_lastread(const std::string& path, MsgArea* area, const LastreadUser& user,
                                   uint32_t last, uint32_t highest);
// A user without a record gets one appended (and 0 back).
uint32_t jam_read_lastread(const std::string& path, MsgArea* area, const LastreadUser& user,
                           LastreadFailure& failure);
LastreadFailure jam_write_lastread(const std::string& path, MsgArea* area, const LastreadUser& user,
                                   uint32_t last, uint32_t highest);
// The record is kept for a few seconds (every board reads it), and read again right before it
// changes, so that entries of other boards that another program wrote meanwhile survive; when
// it cannot be read nothing is written, as a record of zeros would wipe the user's other
// boards. A record that cannot be read reads as 1.
uint32_t hudson_read_lastread(const std::string& path, MsgArea* area, const LastreadUser& user,
                              LastreadFailure& failure);
LastreadFailure hudson_write_lastread(const std::string& path, MsgArea* area,
                                      const LastreadUser& user, uint32_t last, uint32_t highest);

// The user's Hudson record, read fresh into the kept copy (a file too short to hold it is
// grown with zeros, resize_error in `failure` when that fails; a file or base that may only be
// read stays as it is and the record reads as nothing read). 0, or -1 when it cannot be read
// or there is no Hudson base.
int hudson_lastread_load(uint16_t record, LastreadFailure& failure);
// The kept copy as hudson_lastread_load left it (all zero when it failed).
const HudsonLastread& hudson_lastread_cache();
// Forgets the kept copy (start-up and tests).
void hudson_lastread_forget();

}  // namespace ketlo
