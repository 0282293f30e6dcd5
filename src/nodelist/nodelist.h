// Nodelist look-up: names and addresses typed for a message, or taken from the message being
// read, looked up in a nodelist and picked from a list.
//
// Files of this folder:
//   nodelist.h/.cc       this interface: the entry record, the look-up handle, the choice of
//                        source by the configuration, and the dispatch to the sources
//   name_key.h/.cc       the "Lastname Firstnames" search keys and the upper-case table
//   fdx.h/.cc            source 1: the FD-style B-tree indexes nodelist.fdx and userlist.fdx
//   fdx_format.h         their on-disk layout, shared by the reader and the compiler
//   entry_data.h/.cc     an entry's data from a nodelist text line or an fdnode.fda record
//   user_list.h/.cc      source 2: a sorted plain user list of fixed-length lines
//   raw_nodelist.h/.cc   reading a raw weekly nodelist (and the private lists) for ketnl
//   fdx_compile.h/.cc    writing nodelist.fdx and userlist.fdx from a raw nodelist (ketnl)
//   new_nodelist.h/.cc   a raw nodelist newer than its index (compiled at start-up)
//   nodelist_pick.h/.cc  the pick list around the place a search lands, and the quiet check
//   entry_details.h/.cc  the details box of one entry
//
// Only one handle is open at a time; the sources keep their file state in module variables.
// Ketlo has no V7 reader: a configured V7 nodelist directory therefore means "no look-ups".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/address.h"

namespace ketlo {

// What every read operation fills (cleared first). Texts are cut to the sizes of the
// nodelist record: sysop 39, system name 44, location 29, flags 59, phone 19 characters.
struct NodelistEntry {
  NetAddress address;
  std::string sysop;
  std::string system_name;
  std::string location;
  std::string flags_text;  // comma-separated nodelist flags
  std::string phone;
  uint32_t baud = 0;
};

inline constexpr size_t kEntrySysopMax = 39;
inline constexpr size_t kEntrySystemMax = 44;
inline constexpr size_t kEntryLocationMax = 29;
inline constexpr size_t kEntryFlagsMax = 59;
inline constexpr size_t kEntryPhoneMax = 19;

// Result codes of the operations.
enum : int {
  kNodelistDone = 0,
  kNodelistError = -1,  // also: the source is not available
  kNodelistFound = -2,
  kNodelistNotFound = -3,
  kNodelistBeforeFirst = -4,
  kNodelistPastLast = -5,
};

// Source 0, the V7 nodelist, has no reader: while it is configured no handle opens.
enum class NodelistSource : uint8_t { fd_index = 1, user_list = 2 };

struct NodelistHandle {
  bool by_address = false;
  NodelistSource source = NodelistSource::fd_index;
};

// Opens the source the configuration names: a V7 directory first (which opens nothing), else
// the FD-style index directory, else the user list (name look-ups only). None when no source
// fits or the source cannot be opened (the FD index shows its own message).
std::optional<NodelistHandle> nodelist_open(bool by_name);

// Searches for the address (address look-ups) or the name (name look-ups; any form, it is
// turned into the source's key here). Found: kNodelistFound, and the entry is read when one is
// given. Otherwise kNodelistNotFound with the handle near the place the key would be, or
// kNodelistError.
int nodelist_find(const NodelistHandle& handle, const NetAddress& address, std::string_view name,
                  NodelistEntry* entry);

// Reads the entry at the position: kNodelistDone, kNodelistError, or kNodelistBeforeFirst.
int nodelist_read(const NodelistHandle& handle, NodelistEntry& entry);

// Move one entry and read it when an entry is given. At the ends kNodelistPastLast /
// kNodelistBeforeFirst, and the position stays on the last / first entry.
int nodelist_next(const NodelistHandle& handle, NodelistEntry* entry);
int nodelist_prev(const NodelistHandle& handle, NodelistEntry* entry);
int nodelist_first(const NodelistHandle& handle, NodelistEntry* entry);
int nodelist_last(const NodelistHandle& handle, NodelistEntry* entry);

// Remembers the position; nodelist_back returns to it (and reads it when an entry is given).
void nodelist_mark(const NodelistHandle& handle);
int nodelist_back(const NodelistHandle& handle, NodelistEntry* entry);

// Closes the source's files; the handle is then spent.
void nodelist_close(const NodelistHandle& handle);

}  // namespace ketlo
