// Reading one message from an open area into a MessageRecord: its header, control information
// and text, cut into display lines (or kept whole as text blocks for writing), the facts the
// reader and the writing commands take from the control lines and the origin line, and the
// received mark on a message to the user.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// What loading needs from rooms above or beside it that may not be there yet. Each hook says
// what happens while it is empty; reset_load_hooks() empties them all (start-up, tests).
struct LoadHooks {
  // Locks the area for a write, asking the user to wait while another program holds it:
  // 0 when locked, -1 when the user gave up. Empty: one plain area_lock attempt.
  std::function<int(MsgArea*)> lock_retry;
  // Writes the receipt confirmation for a message that asked for one (header as stored,
  // message number). Empty: receipts cannot be sent yet, so the request bit is left on the
  // message instead of being cleared without a receipt.
  std::function<void(MsgArea*, AreaRecord&, const MsgHeader&, int32_t)> send_receipt;
};
LoadHooks& load_hooks();
void reset_load_hooks();

// Text read from a message base per layer call.
inline constexpr uint32_t kLoadPieceBytes = 4096;

// The notice that stands in for a private message the user may not see.
inline constexpr const char* kPrivateNotice =
    "Sorry, this is a private message not from or addressed to you!";

// Loads message `number` (a message number or one of the layer's pseudo-numbers) of an open
// area for reading: display lines of `width` columns (the screen's width), control lines first
// (kLineControl), then the text, then one line per SEEN-BY, PATH and Via entry (kLineControl |
// kLineParagraphEnd, at most 79 characters). Takes MSGID, REPLYTO, REPLYADDR and ORGANIZATION
// from the control lines, the origin address from MSGID and the origin line in echo-like and
// local areas, and a gateway "to:" line in netmail and mail areas. A message to the user gets
// kStateToUser and, when it lacks it, the received attribute stored. In JAM areas the reply list
// is filled by following the reply chain. Afterwards the area's current message is this one.
// Null after a message box (and the layer's extended error) when it cannot be opened or read.
std::unique_ptr<MessageRecord> message_load(int32_t number, MsgArea* area, AreaRecord& record,
                                            int width);

// Loads message `number` with its whole text in a text-block chain and no display lines, for
// moving, copying, forwarding, changing and searching. The control information is kept in the
// record only with keep_control. as_stored leaves header texts and text in the set they are
// stored in, untranslated and uncut, for a copy stored again without conversion. Null after a
// message box when it cannot be opened or read.
std::unique_ptr<MessageRecord> message_load_text(int32_t number, MsgArea* area, AreaRecord& record,
                                                 bool keep_control, bool as_stored = false);

// Stores the received attribute on message `number` (a real number) of an open area, or with
// set false removes it. Setting it also stores the received date when none is kept and, when
// the message asks for a receipt confirmation, auto-receipts are on, the area is a netmail,
// local or mail area and a receipt can be sent, clears the request and sends the receipt.
// Locks the area for the change unless it is locked already. When updated is given it receives
// the attributes and received date as stored. 0, or -1 (the layer's code is left for the
// caller's box; -1 without a code when the user gave up waiting for the lock).
int mark_received(MsgArea* area, AreaRecord& record, int32_t number, bool set,
                  MsgHeader* updated = nullptr);

// Shows text in a message box, then the layer's extended error text.
void report_with_extended_info(const std::string& text);

}  // namespace ketlo
