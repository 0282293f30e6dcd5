// Lists of attached and requested files on their way into netmail: outside JAM a subject holds
// at most 71 characters of file names, so a long list is sent as several file messages; and
// the short form of a long path that the attach pane shows.
#pragma once
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The longest printed file list one message takes outside JAM, and the most a part that is
// sent ahead may hold.
inline constexpr size_t kFileListMax = 71;
inline constexpr size_t kFileListPart = 70;

// A path of more than 27 characters as at most 27: the start of its directory, "../", its
// name (at most 15 characters) and extension (at most 5, the dot included).
std::string shorten_path(const std::string& path);

// Sends the record's attached files (or, when none are attached, its requested files) as
// file messages of parts that fit a subject. keep_last: only while the list is longer than 71
// characters, and what fits stays in the record for the message being written; otherwise the
// whole list is sent. In JAM, which takes any number of files, keep_last does nothing and
// otherwise the record is sent as it is. A single file too long for a part goes alone.
void split_file_messages(MessageRecord& record, MsgArea* area, AreaRecord& area_record,
                         bool keep_last);

// Stores the record once as a netmail without a body, with new control lines, and marks the
// area as written. 0 stored, -1 not.
int send_file_message(MessageRecord& record, MsgArea* area, AreaRecord& area_record);

}  // namespace ketlo
