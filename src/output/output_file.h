// The output-file question: the name (with message macros), the append-or-overwrite question
// for a file that exists, and the file opened for the printout.
#pragma once
#include <cstdio>
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The output names of the configuration in a list; 0 with the chosen one in `name`, -1 when
// none is configured or none was chosen.
int pick_output_name(std::string& name);

// What the user chose: a file opened for writing, or the printer (a printer name typed).
struct OutputTarget {
  std::FILE* stream = nullptr;
  bool printer = false;
};

// Asks for the file (the field starts with `name`, which keeps what was typed); with a message
// the name's macros are expanded, each value kept inside the directory typed. A file that
// exists is appended to or overwritten as the user says. The file is created with the user's
// umask and never through a symbolic link in its place. Nothing chosen, or the file not
// opened ("Error opening output file!"): a target without stream and printer.
OutputTarget ask_output_file(std::string& name, const AreaRecord& record, const MsgArea* area,
                             const MessageRecord* message);

// Opens `path` for writing, appending or from empty; null when it cannot be opened or is a
// symbolic link.
std::FILE* open_output_file(const std::string& path, bool append);

}  // namespace ketlo
