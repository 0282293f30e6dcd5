// The attached files of a message on the header screen: the pane that shows them with their
// sizes, the list screen that Alt-A opens, and adding files by name, mask or directory (the
// file picker), copied into the attach directory in local areas.
#pragma once
#include <cstdint>
#include <string>

#include "message/message.h"

namespace ketlo {

// "- none -", or the attached files (name shortened to 27 characters, size in kB) from row
// 10, column 2.
void show_attach_pane(const MessageRecord& record);

// The list screen: Ins adds files, Enter changes a name, Del removes an entry; Tab,
// Ctrl-Enter and Esc leave it with the file-attach attribute set when files are attached
// (cleared when not), and the header screen's values drawn again. Local, netmail and mail
// areas only; outside JAM not beside requested files.
void edit_attach_list(MessageRecord& record, uint16_t area_type);

// Adds the files that the blank-separated words of specification name: a file by its name, a
// mask or a directory through the file picker (several may be chosen); empty means every file
// here. With copy and an attach directory configured, each file is copied there and the copy
// attached. 1 when files were added (or the picker chose none), 0 when cancelled or a named
// file does not exist ("Cannot find file!").
int add_attach_files(MessageRecord& record, const std::string& specification, bool copy);

}  // namespace ketlo
