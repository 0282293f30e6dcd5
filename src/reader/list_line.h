// One line of the message list: a message's number, sender, recipient, subject and date read
// from its header, with the parts to emphasise for the user's own mail, and the cache that keeps
// the lines of the page shown so that moving the bar does not read their headers again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The character that switches a line text between its normal and its highlight colour. Header
// texts cannot hold it: it is turned into a blank in them.
inline constexpr char kListToggle = '\xFF';

// A line of the list. Mail to the user is emphasised whole in the brief layout and in its To
// column in the full one; mail from the user in its From column. Whether a line is marked is
// not kept here but read from the area's marks when it is drawn, so that marking by range,
// all or none never leaves a stale line behind.
struct ListLine {
  uint32_t uid = 0;
  std::string text;  // screen_cols() - 2 characters once the toggles are taken out
};

// How the lines of one list are made.
struct ListLayout {
  bool brief = false;   // number, From, subject, date; otherwise with the To column
  bool masked = false;  // private mail of others shows as "Personal message, not to/from you"
};

// The line of message `number` (identifier uid) of the open area, reading its header only (and,
// for mail to a gateway, the start of its text, whose "to:" line names the real recipient).
// A message that cannot be read gets the line " ** Cannot open message (number) **".
ListLine list_line(MsgArea* handle, const AreaRecord& area, uint32_t uid, uint32_t number,
                   const ListLayout& layout);

// The lines of the page shown. fill() keeps the lines of identifiers it holds already and
// reads only the others.
class ListCache {
 public:
  // Makes lines() the lines of `uids` (with their message numbers `numbers`), in that order.
  void fill(MsgArea* handle, const AreaRecord& area, const std::vector<uint32_t>& uids,
            const std::vector<uint32_t>& numbers, const ListLayout& layout);
  // Forgets every line (the layout changed, or messages went).
  void clear() { lines_.clear(); }
  std::vector<ListLine>& lines() { return lines_; }

 private:
  std::vector<ListLine> lines_;
};

}  // namespace ketlo
