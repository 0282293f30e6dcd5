// The details box of one nodelist entry: system, speed, location, phone, sysop and flags.
#pragma once
#include "nodelist/nodelist.h"

namespace ketlo {

// A five-row box across columns 0-79 that starts one row above `row` (kept on the screen),
// with the entry's details on its three inner rows. Waits for one key and puts back what the
// box covered.
void show_entry_details(const NodelistEntry& entry, int row);

}  // namespace ketlo
