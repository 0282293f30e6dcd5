// The message floor: the message in hand, beneath the screens that show, write, search and
// print it. It sits on msgbase/, core/ and platform/ (and takes settings from config/) and never
// includes ui/ or a screen room; failures are shown through core/report.
//
// Files of this folder:
//   message.h/.cc         MessageRecord: a loaded message, owning its header lists, display
//                         lines and text blocks; its state flags; message_free
//   text_lines.h/.cc      TextLine and its flags, the TextLines list and its edits (split, join)
//   txtblock.h/.cc        TextBlocks: a whole text in bounded blocks, for writing; to/from files
//   wrap.h/.cc            cutting a text into display lines; line kinds; is_quote
//   message_load.h/.cc    reading a message into a MessageRecord (display lines of a given
//                         width, or text blocks); control and origin facts; the received mark
//   header_texts.h/.cc    the texts of header values: format_date (format_address is in
//                         core/address, format_attributes in msgbase/attributes, so that
//                         ketmsg shares them)
//   gateway_name.h/.cc    the names that send mail through the internet gateway
//   message_lookup.h/.cc  messages of an open area by identifier; existence and visibility
//   visibility.h/.cc      private-message visibility and the list of visible messages
//   area_recount.h/.cc    an area's counters brought up to date from the open area
//   lastread.h/.cc        the last-read pointers in each format's own file
//   echo_toss.h/.cc       what the tosser is told after a message was stored: the echo-toss
//                         log, the JAM lists, the netmail semaphore, the written flag
//   charset.h/.cc         character-set translation of the messages read and written
#pragma once
#include <cstdint>
#include <string>

#include "core/address.h"
#include "message/text_lines.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// ---- MessageRecord state flags.
enum : uint8_t {
  kStateToUser = 0x01,      // addressed to one of the user's names (and addresses, in netmail)
  kStateReplyRoute = 0x04,  // REPLYTO address and name and REPLYADDR were all found
  kStateSpellcheck = 0x08,  // the processing flags, set while writing
  kStateSign = 0x10,
  kStateEncrypt = 0x20,
  kStateForward = 0x40,  // a forward being written: its text may go out as it was given
};

// Field sizes of the facts taken from control lines, in characters (a terminator not counted).
inline constexpr size_t kMsgidMax = 299;
inline constexpr size_t kReplyNameMax = 35;
inline constexpr size_t kReplyInternetMax = 299;
inline constexpr size_t kOrganizationMax = 80;

// One message in memory. It owns its header lists, lines and text blocks by value; message_free
// (or the destructor) releases them. Not copyable: the header's lists are the layer's.
struct MessageRecord {
  MsgHeader header;
  TextLines lines;              // the display lines, control lines first (message_load)
  TextBlocks text_blocks;       // the whole text, for writing (message_load_text)
  std::string control;          // the control information as read: ^A-separated kludges
  std::string msgid;            // value of the MSGID control line
  NetAddress reply_address;     // from the REPLYTO control line
  std::string reply_name;       // from the REPLYTO control line
  std::string reply_internet;   // value of the REPLYADDR control line
  std::string organization;     // value of an ORGANIZATION line
  uint32_t uid = 0;             // unique identifier in its area
  uint32_t text_length = 0;     // as the layer reported it; 0 when it gives none
  uint32_t control_length = 0;  // likewise
  uint8_t state = 0;

  MessageRecord() = default;
  MessageRecord(const MessageRecord&) = delete;
  MessageRecord& operator=(const MessageRecord&) = delete;
  ~MessageRecord();
};

// Frees the header lists, the control text, the lines and the text blocks and clears every
// field, so that the record can be filled again. Destroying the record does the same.
void message_free(MessageRecord& record);

}  // namespace ketlo
