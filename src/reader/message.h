// A message in memory: its header, its display lines and the facts the reader, quoting, the
// editor and printing take from it.
//
// Files of this folder's first room:
//   message.h/.cc       MessageRecord, TextLine and their flags, freeing
//   wrap.h/.cc          cutting a text into display lines and classifying them
//   message_load.h/.cc  reading a message from an open area into a MessageRecord
#pragma once
#include <cstdint>
#include <string>

#include "core/address.h"
#include "msgbase/msgbase.h"

namespace ketlo {

struct TxtBlock;

// ---- TextLine flags. The low five bits are the line's kind; exactly one of them is set once a
// list has been classified.
enum : uint8_t {
  kLineNormal = 0x01,
  kLineQuote = 0x02,
  kLineOrigin = 0x04,
  kLineControl = 0x08,  // kludge, SEEN-BY, PATH, Via: hidden unless kludges are shown
  kLineTear = 0x10,
  kLineCut = 0x20,           // cut inside a word: the piece held no blank
  kLineParagraphEnd = 0x40,  // a carriage return followed the line in the text
  kLineFound = 0x80,         // holds the word last searched for in the reader
};
inline constexpr uint8_t kLineKindMask = 0x1F;
inline constexpr uint8_t kLineLayoutMask = kLineCut | kLineParagraphEnd;

// Width limit of a display line.
inline constexpr int kMaxLineWidth = 250;

// One display line: the characters without a line end. Lines form a doubly linked list that
// its owner frees with free_lines.
struct TextLine {
  std::string text;
  uint8_t flags = 0;
  TextLine* next = nullptr;
  TextLine* prev = nullptr;

  size_t length() const { return text.size(); }
  uint8_t kind() const { return flags & kLineKindMask; }
};

// Frees the line and every line after it.
void free_lines(TextLine* first);

// A line list being built: appending is O(1) because the last line is kept. The chain owns
// its lines until release() hands them on.
struct LineChain {
  TextLine* first = nullptr;
  TextLine* last = nullptr;

  LineChain() = default;
  LineChain(const LineChain&) = delete;
  LineChain& operator=(const LineChain&) = delete;
  ~LineChain() { clear(); }

  // Takes ownership of a new line with this text and flags and puts it at the end.
  TextLine* append(std::string text, uint8_t flags);
  // Moves every line of other behind this chain's lines; other is left empty.
  void splice_back(LineChain& other);
  // Moves every line of other in front of this chain's lines; other is left empty.
  void splice_front(LineChain& other);
  // Unhooks line from the chain and frees it.
  void remove(TextLine* line);
  // Hands the lines to the caller (who frees them) and leaves the chain empty.
  TextLine* release();
  void clear();
};

// ---- MessageRecord state flags.
enum : uint8_t {
  kStateToUser = 0x01,      // addressed to one of the user's names (and addresses, in netmail)
  kStateReplyRoute = 0x04,  // REPLYTO address and name and REPLYADDR were all found
  kStateSpellcheck = 0x08,  // the processing flags, set while writing
  kStateSign = 0x10,
  kStateEncrypt = 0x20,
};

// Field sizes of the facts taken from control lines, in characters (a terminator not counted).
inline constexpr size_t kMsgidMax = 299;
inline constexpr size_t kReplyNameMax = 35;
inline constexpr size_t kReplyInternetMax = 299;
inline constexpr size_t kOrganizationMax = 80;

// One message in memory. It owns its header lists, lines and text blocks; message_free (or the
// destructor) releases them.
struct MessageRecord {
  MsgHeader header;
  TextLine* lines = nullptr;        // the display lines, control lines first
  TxtBlock* text_blocks = nullptr;  // the whole text, for writing (message_load_text)
  std::string control;              // the control information as read: ^A-separated kludges
  std::string msgid;                // value of the MSGID control line
  NetAddress reply_address;         // from the REPLYTO control line
  std::string reply_name;           // from the REPLYTO control line
  std::string reply_internet;       // value of the REPLYADDR control line
  std::string organization;         // value of an ORGANIZATION line
  uint32_t uid = 0;                 // unique identifier in its area
  uint32_t text_length = 0;         // as the layer reported it; 0 when it gives none
  uint32_t control_length = 0;      // likewise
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
