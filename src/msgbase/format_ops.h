// One table per message-base format: the format's facts and the operations it offers beside
// the sixteen of MsgArea, with one registry. The rest of the program asks the table what an
// area's format does or has instead of testing which format it is; a format without an
// operation leaves its slot empty, and callers ask for the slot.
//
// Every fact and slot is described here once; each format's row (format_ops.cc) points its
// slots at functions named <format>_<slot> in that format's unit.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/uid_list.h"

namespace ketlo {

class MsgArea;
class MessageScan;

// The limits a base header keeps (Squish): a new message first deletes message skip_msg + 1
// while the area would exceed max_msg messages (0: no maximum); a base whose skip_msg is at
// least max_msg - 1 is treated as having no maximum and both become 0 at the next header
// merge. keep_days is kept and shown, never applied.
struct AreaLimits {
  uint32_t max_msg = 0;
  uint32_t skip_msg = 0;
  uint16_t keep_days = 0;
  bool operator==(const AreaLimits&) const = default;
};

// What renumbering made of one message's number (to == from for a message that stayed).
struct MsgMove {
  uint32_t from = 0, to = 0;
};
// The new number of message `number` (0 when it was none), and of the highest message at or
// below `number` (a position such as a last-read number; 0 when there is none).
uint32_t msg_moved(uint32_t number, const std::vector<MsgMove>& moves);
uint32_t msg_moved_position(uint32_t number, const std::vector<MsgMove>& moves);

// What the user is to the new-mail count: the values his last-read record is found by and
// the addressee keys of his names.
struct IndexReader {
  uint32_t lastread_uid = 0;  // the last-read identifier where the program keeps it (Squish)
  uint32_t user_crc = 0;      // the JAM CRC of the user's first name (his JAM last-read record)
  int lastread_field = 0;     // JAM: 0 the larger of last-read and highest-read, else last-read
  std::span<const uint32_t> user_keys;  // the addressee keys of his names (addressee_key)
  bool personal = false;                // the unread messages to him are wanted as well (hits)
  bool all_visible = true;              // every message counts (no hiding of messages applies)
};

// An area counted from its index files alone, as AreaRecord counts it.
struct IndexCount {
  int32_t low_msg = 0;
  int32_t high_msg = 0;
  int32_t msg_count = 0;
  int32_t lastread = 0;        // the number of the last message read
  int32_t unread = 0;          // messages above the last one read (numbers may have gaps)
  std::vector<uint32_t> hits;  // identifiers of unread messages to one of the user's names
};
// Results of count_from_index.
enum class IndexCountResult {
  counted,     // `out` holds the counts
  open_it,     // the index alone cannot tell: open the area and count it
  unreadable,  // the base cannot be opened; msgbase_error holds the open's code
};

// Whose last-read pointer: the user's place in each format's last-read file.
struct LastreadUser {
  uint16_t squish_entry = 0;   // the entry of "<path>.sql" (4 bytes each)
  std::string msg_file_name;   // the last-read file of a *.MSG directory
  uint32_t user_crc = 0;       // JAM: the CRC of the user's first name finds his record
  int jam_field = 0;           // JAM: 0 the larger of last-read and highest-read, else last-read
  uint16_t hudson_record = 0;  // the record of lastread.bbs (400 bytes each)
};
// How reading or writing a last-read pointer failed (the caller says it).
enum class LastreadFailure : uint8_t {
  none,
  cant_open,     // the file cannot be opened or created
  disk_full,     // the write was short
  read_error,    // the record cannot be read
  update_error,  // the record cannot be written (or read right before)
  resize_error,  // the file cannot be grown to hold the user's record
};

// The unread messages to the user that an open area's index names, or why it could not be read.
struct AddresseeHits {
  enum class Failure { none, no_index, cant_size, beyond_end, read_error };
  std::vector<uint32_t> uids;  // identifiers, in index order
  Failure failure = Failure::none;
  int index_handle = -1;  // the index descriptor (what was looked at)
  int error_number = 0;   // errno of cant_size and read_error
  int64_t seek = 0;       // beyond_end: where the first unread record would be, and the length
  int64_t length = 0;
};

struct FormatOps {
  // ---- Facts.
  uint16_t type_bit;    // the format bit of the area type word (core/area_type.h)
  const char* name;     // as the info screen names the base: "Squish", "JAM", "Hudson", "*.MSG"
  const char* word;     // the short word of message macros and user-menu kinds ("squish", "jam",
                        // "hmb", "sdm")
  const char* keyword;  // the format as the command-line tools name it ("squish", "msg", …)
  char option;          // the area-line option letter that chooses it ('$', 'J', 'H'); 0 for
                        // the format of an area line without one
  // How an area's path names its base: a directory of files (*.MSG), a board number of the
  // one shared base (Hudson), else a base path to which the format adds its extensions.
  bool path_is_directory;
  bool path_is_board;
  // Message numbers are positions 1..num_msg (Squish, Hudson); else they are the identifiers.
  bool numbers_are_positions;
  // Attach and request lists are kept apart from the subject (JAM): one message may carry both,
  // and the subject stays the subject.
  bool file_lists_apart;
  // A header keeps its first reply only; the others are chained through each reply's
  // next-reply link (JAM).
  bool replies_chained;
  // The header has an attribute bit for a message sent through the zone gate (JAM).
  bool zone_gate_attribute;
  // Written echomail is named to the tosser in the echo-toss log (all but Hudson, whose
  // tossers scan the whole base).
  bool echo_tag_logged;
  // Written messages can be listed for the tosser in echomail.jam / netmail.jam (JAM).
  bool written_list;
  // The user's last-read record lives in a file of the base, read and written through the open
  // area and left alone in a base opened for reading only (JAM, Hudson); else the program
  // keeps it in a file of its own beside the base.
  bool lastread_in_base;
  // The suffixes of the area's greeting and origin files beside a base path, or their names
  // inside an area directory (none for a board: its texts live in the base directory).
  const char* texts_file;
  const char* origin_file;
  // The file that changes with every message added or removed, for those who watch the base:
  // its suffix beside a base path, the suffix of the message files inside an area directory,
  // or the name of the shared base's file inside its directory.
  const char* news_file;

  // The last-read record lives in a file other readers of the base share, and is written under
  // the area's lock (JAM).
  bool lastread_locked;
  // The user's last-read record is found by his name (its CRC: JAM); without a name there is
  // none to read.
  bool lastread_by_name;

  // ---- Slots (null: the format has no such operation).

  // Opens an area (area_open chooses the row; see there).
  MsgArea* (*open)(const std::string& name, int mode, uint16_t type);

  // The user's last-read identifier in the area at path (open as `area`, or null where the
  // format reads its own file), 0 when nothing was read; `failure` says why nothing could be.
  uint32_t (*lastread_read)(const std::string& path, MsgArea* area, const LastreadUser& user,
                            LastreadFailure& failure);
  // Stores `last` (and `highest`, where the format keeps it) as the user's last-read pointer.
  // A file that ends before the user's entry grows to hold it; the other users' entries keep
  // their places. Formats with lastread_locked need the area locked.
  LastreadFailure (*lastread_write)(const std::string& path, MsgArea* area,
                                    const LastreadUser& user, uint32_t last, uint32_t highest);

  // The identifiers of every message of an open area in message order, the format's fastest
  // way (area_uid_list); empty: the identifier of each message number in turn.
  std::vector<uint32_t> (*uid_list)(MsgArea* area, const UidListProgress& progress);

  // A reader of an open area's messages in order from large windows of its files (searches;
  // message_scan_open); empty: the searches read message by message.
  std::unique_ptr<MessageScan> (*message_scan)(MsgArea* area, const std::string& name);

  // Counts the base at path from its index files without opening it; open_it when the index
  // cannot answer what the reader asks (hits, hidden messages) or disagrees with the header.
  IndexCountResult (*count_from_index)(const std::string& path, const IndexReader& reader,
                                       IndexCount& out);

  // The key the index keeps for an addressee name (the user's names are looked for by it).
  uint32_t (*addressee_key)(std::string_view name);

  // The messages after position `lastread` up to high_msg of an open area whose index keeps
  // each addressee's key, that are addressed to one of user_keys.
  AddresseeHits (*addressee_hits)(MsgArea* area, int32_t lastread, int32_t high_msg,
                                  std::span<const uint32_t> user_keys);

  // Cuts the index of the base at path to `messages` records, under the area's lock, with the
  // count the lock read (records another program left of messages that are gone). 0, or -1
  // with msgbase_error set.
  int (*trim_index)(const std::string& path, uint32_t messages);

  // The limits of an open area (as last read or set); false with code 1 when it is no open
  // area of this format.
  bool (*limits_get)(MsgArea* area, AreaLimits& out);
  // Changes them: while the area is locked they reach the base at area_unlock, else at once
  // under a short lock. 0, or -1 with the code set; the values are kept in memory either way.
  int (*limits_set)(MsgArea* area, const AreaLimits& limits);

  // Restores the deleted messages that are still in the base, at its end, with new
  // identifiers, marked sent and scanned so that no tosser sends them again. The area must be
  // locked. How many were restored, or -1 with the code set (what was restored stays).
  int32_t (*undelete)(MsgArea* area);

  // Closes the gaps in the message numbers of an open area, keeping their order and rewriting
  // reply links; with moves, every message's old and new number, in rising order. The new
  // number of the current message (0 when not found), or -1 with the code set.
  int32_t (*renumber)(MsgArea* area, std::vector<MsgMove>* moves);
};

// The row of the format an area with this type word is kept in (the bits are weighed Squish,
// then JAM, then Hudson; none of them is *.MSG).
const FormatOps& format_ops(uint16_t type);

// Every row, in the order the type bits are weighed.
std::span<const FormatOps* const> all_formats();

// The row the command-line keyword, user-menu word or area-line option letter names
// (letters ignore case); null when none does.
const FormatOps* format_by_keyword(std::string_view keyword);
const FormatOps* format_by_word(std::string_view word);
const FormatOps* format_by_option(char letter);

}  // namespace ketlo
