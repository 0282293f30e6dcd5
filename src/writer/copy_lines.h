// Carbon copies and crossposts asked for in the text: a message may start with lines that send
// copies of it elsewhere — "CC:" to further recipients (named in the copies' note), "HC:" to
// hidden ones (not named) and "XC:" into further areas. Just before the message itself is
// stored, process_copy_lines takes these lines off the top of the text, gathers the recipients
// and areas they name, and has the copies sent (send_copies.h), which puts a note in place of
// the lines.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.h"
#include "message/message.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// One CC or HC entry. copy holds the copy's header (new_copy_header); none when the recipient
// was dropped (not found in the nodelist). Hidden recipients are not named in the note.
struct CopyRecipient {
  std::unique_ptr<MessageRecord> copy;
  bool hidden = false;
};

// What the copy lines of one message ask for, in entry order. Lives for one
// process_copy_lines call.
struct CopyLists {
  std::vector<CopyRecipient> recipients;
  std::vector<AreaRecord*> areas;  // crosspost areas
};

enum class CopyLine { carbon, hidden, crosspost };

// One copy line at the top of a text: its kind, the line (leading blanks skipped, at most 255
// characters) and the offset behind its line end.
struct LeadingCopyLine {
  CopyLine kind;
  std::string text;
  size_t end = 0;
};

// True for a line that starts (after blanks) with CC:, HC: or XC:, any letter case.
bool is_copy_line(std::string_view line);

// The CC:, HC: and XC: lines (any letter case) at the top of text, one after the other, until
// a line that is none of them (an empty line included) or a text without a line end; CC: and
// HC: end them in echomail areas.
std::vector<LeadingCopyLine> leading_copy_lines(const std::string& text, bool echomail);

// The entries of a copy line, blanks around them removed, empty ones left out: separated by
// commas, on an XC line by blanks as well.
std::vector<std::string> copy_line_entries(const LeadingCopyLine& line);

// The tags on the XC lines at the top of the body (its first block, as process_copy_lines
// reads it) that name no area; entries naming a file are not looked into. The editor goes back
// to the text while there are any.
std::vector<std::string> unknown_crosspost_areas(const TextBlocks& body,
                                                 const AreaRecord& area_record);

// Reads the copy lines (leading_copy_lines) off the top of the body's first block; CC: and
// HC: lines stay in the text of echomail areas. Then sends the carbon
// copies into `area` and the crossposts into their areas; the body gains the notes in front
// (and, after crossposts, its own area's tear and origin lines again), and the caller stores
// it as the message itself. A body without a line end is left alone.
void process_copy_lines(AreaRecord& area_record, MsgArea* area, MessageRecord& record,
                        TextBlocks& body);

// One entry of a CC or HC line (hidden_line for HC): "name#address" goes to that address
// without the nodelist; "#entry" is hidden; a recipient macro applies; a name with "@" or "!"
// goes through the configured internet gate; in netmail any other name is looked up in the
// nodelist ("Checking nodelist for %s.."), and "%s not found in nodelist!" drops it.
void add_cc_recipient(CopyLists& lists, std::string entry, bool hidden_line,
                      const MessageRecord& record, const AreaRecord& area_record);

// The area with this tag joins the crosspost list; "Can't find area: %s!" when there is none.
void add_crosspost_area(CopyLists& lists, const std::string& tag);

// The entries of a file, one a line (empty lines and lines starting with ";" skipped), taken
// as entries of a line of the given kind. "Can't open %s!" when the file does not open.
void read_cc_file(CopyLists& lists, const std::string& name, CopyLine line,
                  const MessageRecord& record, const AreaRecord& area_record);

// A new recipient at the end of the list with a copy of the message's header: sender,
// recipient, sender address, subject, attributes and file lists; written now; no recipient
// address or address text.
CopyRecipient& new_copy_header(CopyLists& lists, const MessageRecord& record);

}  // namespace ketlo
