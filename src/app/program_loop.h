// The main loop of ket386 with its real screens: area selection, the reader, and the search
// for the next area with unread mail.
#pragma once

namespace ketlo {

void run_program_loop();

}  // namespace ketlo
