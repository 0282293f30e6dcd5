// The starting text of a message being written: the greeting, the quoted original, the
// sign-off, the tear line and the origin, put together piece by piece into a TextSink — the
// outside editor's file or the internal editor's lines.
#pragma once
#include <string>
#include <string_view>

#include "core/area.h"
#include "message/message.h"

namespace ketlo {

// Write types.
enum : int {
  kWriteNew = 0,
  kWriteReply = 1,
  kWriteFollowUp = 2,
  kWriteQuickReply = 3,  // no header screen
  kWriteEnclosing = 4,   // netmail: the original enclosed in full
};

// Where the pieces go. A piece holds carriage returns where lines end.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void emit(std::string_view piece) = 0;
  // The lines the editor holds so far (the cursor starts below them).
  virtual int line_count() const = 0;
  // True for the outside editor's file, which gets control lines and disarmed tear lines
  // when a message is copied in whole.
  virtual bool is_file() const = 0;
};

// The subject of a reply: "re:" (any case) and the blanks after it taken off; in netmail a
// subject that is a file path ("C:\...", "d:/...") becomes its file names, each followed by a
// blank. At most 71 characters.
std::string reply_subject(std::string_view subject, bool netmail);

// The quote prefix made from a name: its first letter and the letters after each blank, "."
// or "_" (up to a "/"), or for an internet address the letters around its "@"; with a leading
// blank when the internal editor is in use. At most 19 characters.
std::string quote_initials(std::string_view name);

// "\r--- tear\r * Origin: origin (address)\r" for own address `index`; the area's origin is cut
// (for good) so that the origin line keeps within 79 characters.
std::string origin_block(int index);
// The same for any address (the sender's of a message being changed).
std::string origin_block_for(const NetAddress& address);

// The hello of a new message, and the reply or follow-up hello of an answer, expanded.
std::string hello_text(const MsgHeader& current);
std::string reply_hello_text(const MsgHeader& original, const MsgHeader& current, int type);

// The starting text of a new message: hello, then the closing. Returns the editor line where
// the cursor starts.
int write_new_text(const MessageRecord& current, const AreaRecord& area, TextSink& sink);

// The starting text of an answer (types 1 to 4): the leading text (or null), the hello, the
// original quoted line by line with `prefix>` (or, type 4, enclosed whole), the closing. The
// original's display lines are consumed. Returns the editor line where the cursor starts.
int write_reply_text(MessageRecord& original, const AreaRecord& area, int type,
                     const MessageRecord& current, const std::string* leading, TextSink& sink);

// What ends a message of the area's kind: the origin block of the current own address
// (echomail), "\r--- " and the tear text (netmail with opt_netmail_tearline), else nothing.
std::string tear_and_origin(const AreaRecord& area);

// Sign-off, then the origin block (echomail) or the tear line (netmail, when configured).
void write_closing(const AreaRecord& area, const MsgHeader& original, const MsgHeader& current,
                   TextSink& sink);

// The lines of a message, as they are, into the sink (control lines left out, tear and origin
// lines disarmed); the lines are consumed.
void copy_message_lines(MessageRecord& message, TextSink& sink);

// True when the internal editor writes the text (EDITOR empty or "INTERNAL").
bool internal_editor_in_use();

}  // namespace ketlo
