// The header screen: sender, recipient, addresses, subject and attributes of a message being
// written, one field at a time, straight into the caller's message record.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"
#include "writer/attributes_screen.h"

namespace ketlo {

// Display flags of show_header.
enum : uint16_t {
  kHeaderFrameDrawn = 0x01,       // the frame is on the screen already (else it is drawn first)
  kHeaderAkaMatched = 0x02,       // "(AKA matched)" behind the sender address
  kHeaderUnknownAddress = 0x04,   // "(Unknown address)" behind the recipient address
  kHeaderRedrawFilePanes = 0x08,  // the attached- and requested-file panes are drawn again
};

// edit_header's result when the user left with Esc.
inline constexpr int kHeaderAbandoned = -18;

// Walks the user through the header fields of `record`: sender name, sender address (netmail),
// recipient name, recipient address (netmail), subject and attributes; news areas start at the
// subject and skip the recipient. Every change goes straight into record.header (and the
// processing flags into record.state); on -18 the record keeps what was typed so far and the
// caller throws it away.
//   area         the open area (may be null: nothing of it is read today)
//   netmail      1: the address fields are asked (callers pass 1 exactly for netmail areas)
//   default_aka  own-address index that fills missing parts of typed addresses
//   auto_aka     1: the sender address is matched to the recipient on reaching the subject
//                (new messages and replies in netmail); 0 when a stored header is changed
//   area_record  the area written in: base_type decides the kind (news, netmail, JAM)
// Returns 0 when the last field was left forward, kHeaderAbandoned (-18) on Esc. The screen is
// left with the header drawn; the caller redraws its own screen.
int edit_header(MsgArea* area, MessageRecord& record, int netmail, int default_aka, int auto_aka,
                AreaRecord& area_record);

// Draws the header values of `record` (flags above) for an area of this base_type.
void show_header(const MessageRecord& record, uint16_t area_type, uint16_t flags);

// Draws the header screen's frame, labels and panes (80 columns, the screen's rows).
void draw_header_frame();

// A hint on the bottom row in the status colours ("~" highlights).
void status_message(std::string_view text);

}  // namespace ketlo
