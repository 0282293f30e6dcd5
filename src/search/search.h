// Search: the search items and the process-wide search settings, the matcher that tests a
// message against them, the find database that keeps them as profiles, and the search screens
// of the reader (the manager, its item and options boxes, the run and its actions).
//
// Files of this folder:
//   search.h/.cc         SearchItem, SearchLine, SearchSettings and its one instance;
//                        reset_search
//   fdb_format.h/.cc     the byte layout of fdb.idx and fdb.dat and their locks (shared with
//                        apps/fdbpack, so it depends on nothing of the program)
//   find_database.h/.cc  fdb_find, fdb_load, fdb_save: profiles by name in the config directory
//   case_fold.h/.cc      lower-case maps of the 8-bit character sets, for ignoring the case
//   search_match.h/.cc   prepare_item and search_match (Boyer-Moore-Horspool, or a regular
//                        expression for an item written between slashes)
//   message_matches.h/.cc  message_matches: one message's header, control lines and text
//                        against the lines of items
//   area_search.h/.cc    search_area: one walk through an area's messages for the matcher
//   search_manager.h/.cc search_manager: the screen that builds, keeps and starts a search
//   search_items.h/.cc   the item editor over one line of items and one item's options box
//   search_options.h/.cc the options box (where, which messages, which way, the action) and
//                        the texts that show those settings
//   run_search.h/.cc     run_search: the " Searching.. " window over the areas in scope;
//                        matching_messages
//   search_found.h/.cc   act_on_found: read, mark, write, copy, move or delete a message found
//   search_hit.h/.cc     which hit of the run the message view shows on its status line
//   found_view.h         FoundView: the reader's message view and recount, handed in by the
//                        reader, so that this folder includes no reader/ file
//
// The matcher and the find database (the first seven) hold no screen code. The screens stand
// beside the reader on message/ and ui/ and use the writer's mass move, copy and delete and
// output/'s message text; the reader opens them with search_manager.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/area.h"

namespace ketlo {

// Item options.
enum : uint16_t {
  kItemWholeWord = 0x1,
  kItemCaseSensitive = 0x2,
  kItemNot = 0x4,
};
// Item places.
enum : uint16_t {
  kPlaceFrom = 0x1,
  kPlaceTo = 0x2,
  kPlaceSubject = 0x4,
  kPlaceBody = 0x8,
  kPlaceKludges = 0x10,
};
// Scope bits: exactly one area choice and one message choice.
enum : uint16_t {
  kScopeAllAreas = 0x1,
  kScopeTaggedAreas = 0x2,
  kScopeCurrentArea = 0x4,
  kScopeAllMessages = 0x8,
  kScopeNewMessages = 0x10,
};
enum : uint16_t { kSearchForward = 1, kSearchBackward = 2 };
enum : uint16_t {
  kActionRead = 0x1,
  kActionDelete = 0x2,
  kActionWrite = 0x4,
  kActionCopy = 0x8,
  kActionMove = 0x10,
  kActionMark = 0x20,
};

inline constexpr size_t kItemTextMax = 20;
inline constexpr size_t kLineItemsMax = 10;

struct SearchItem {
  std::string text;  // as typed, at most 20 characters
  uint16_t options = 0;
  uint16_t places = 0;
  // Made by prepare_item from text and options.
  std::array<uint8_t, 256> skip_table{};
  std::string pattern;  // folded to lower case when the case is ignored
  uint8_t ignore_case = 1;
  uint8_t whole_word = 0;
  std::array<uint8_t, 256> fold{};  // the byte map applied to the text before comparing
  // An item written between slashes is a regular expression (ECMAScript); shared so that
  // items stay copyable.
  std::shared_ptr<const std::regex> regex;
};

// The items of one line are ANDed; the lines of a search are ORed. The reader's lists of
// items chained by next_and / next_line are plain vectors here: the order is all that counts.
using SearchLine = std::vector<SearchItem>;

struct SearchSettings {
  uint16_t scope = kScopeCurrentArea | kScopeNewMessages;
  uint16_t direction = kSearchForward;
  uint16_t action = kActionRead;
  std::string write_file;
  AreaRecord* target_area = nullptr;
  std::vector<SearchLine> lines;
};

SearchSettings& search_settings();

// Frees all lines and restores the defaults.
void reset_search();

}  // namespace ketlo
