// The message list: the open area as one line per message (number, sender, recipient, subject,
// date). The user moves a bar over it, marks messages (one, a range, all, none), looks at one
// message's details, deletes the marked ones, and picks the message the reader shows next.
//
// Files of this room:
//   message_list.h/.cc  the list screen, its command table and the detail view
//   list_line.h/.cc     one line of the list, and the cache of the page shown
//   uid_list.h/.cc      the identifiers of an area in message order
//   mark_range.h/.cc    the range dialog
//   mark_thread.h/.cc   marking a reply thread, all or none; adding one mark
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "config/commands.h"
#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Shows the list of the open area `handle` of `area` with the bar on message `number`, in the
// brief layout (without the To column) when brief is set; the user may switch the layout.
//
// Returns the number of the message the reader is to show next — the one chosen, or when it is
// gone the next higher, else the next lower one — or 0 when the area has become empty, which
// tells the reader to leave the area. The reader calls it for its results kReaderList (full
// layout) and kReaderListBrief (brief layout).
//
// On the way the list changes area.marks, moves the handle's current message, may delete the
// marked messages (and then recounts the area through reader_hooks().recount), and for its quit
// command leaves cmd_read_quit pending for the reader's next get_key.
int32_t message_list(MsgArea* handle, AreaRecord& area, int32_t number, bool brief);

class ListScreen;

// The list's command rows. A handler's value ends the list with that result (as message_list
// returns it); none lists on.
using ListCommand = CommandRow<ListScreen, std::optional<int32_t>>;

// Every list command, by code from cmd_list_up down.
std::span<const ListCommand> list_commands();

}  // namespace ketlo
