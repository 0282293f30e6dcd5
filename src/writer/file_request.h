// The reader's file-request command: the file names mentioned in messages (an archive's name,
// a nodelist's) are offered in a small pick list, gathered over several messages if the user
// pages on, and the chosen ones are written as a file request to the sender's system.
#pragma once
#include <string>
#include <vector>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

struct FileCandidate {
  std::string name;  // at most 12 characters
  bool selected = false;
};

// The candidates gathered so far; they live from the first collecting until a request is
// written or the pick list is left with Esc.
std::vector<FileCandidate>& file_candidates();

// Adds the names of text that look like files: up to 8 characters, a dot and an archive
// extension (arj, zip, … or "a"/"z" and two digits), between separators. A name met before
// (letter case ignored) is not added again. A name that could lead out of a directory — with
// a path separator or a leading "-" — is never collected.
void collect_file_names(const std::string& text, std::vector<FileCandidate>& list);

// The pick list of candidates at the right of the screen. -20 accepted (Ctrl-Enter), -3
// cancelled, -15 and -14 for Ctrl-PgDn and Ctrl-PgUp. An empty list offers "FILES".
int pick_file_names(std::vector<FileCandidate>& list);

// Writes the selected candidates as a request to the sender of `message` into an area the
// user picks, after the header screen.
void write_file_request(const std::vector<FileCandidate>& list, AreaRecord& area_record,
                        MsgArea* area, const MessageRecord& message);

// The command: collects from the message's subject and text lines (once, while candidates are
// kept), lets the user pick, and writes the request when accepted. Returns the pick list's
// result; on -15 and -14 the candidates are kept for the next message.
int request_files_from_text(const MessageRecord& message, AreaRecord& area_record, MsgArea* area);

}  // namespace ketlo
