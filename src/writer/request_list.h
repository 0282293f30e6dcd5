// The requested files of a netmail on the header screen: the pane that shows them, the list
// screen that Alt-R opens, and the small dialog for one file name and its password.
#pragma once
#include <cstdint>
#include <string>

#include "message/message.h"

namespace ketlo {

// "- none -", or the requested files (name and password) from row 11, column 40.
void show_request_pane(const MessageRecord& record);

// The list screen: Ins adds, Enter changes, Del removes an entry; Tab, Ctrl-Enter and Esc
// leave it with the file-request attribute set when files are requested (cleared when not),
// and the header screen's values drawn again. Netmail only; outside JAM not beside attached
// files.
void edit_request_list(MessageRecord& record, uint16_t area_type);

// The dialog for one request: the file name, then its password. 0 when both were entered
// (the password may be empty); -3 when cancelled or the name left empty.
int request_dialog(std::string& name, std::string& password);

}  // namespace ketlo
