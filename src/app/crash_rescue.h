// What a fatal fault (a crash, SIGTERM) must not take along once the terminal is given back:
// the last-read pointer of the area being read, and the exit code that tells the batch file
// around Ketlo which kinds of mail were written in this run.
#pragma once

namespace ketlo {

// Sets the terminal console's fatal-signal hook (platform/console.h) to the rescue: the area
// being read gets its last-read pointer stored, standard error says what ended the program,
// and when messages were written the program ends with their exit code, so that the batch
// file still sends them; otherwise it dies of the signal.
void install_crash_rescue();

}  // namespace ketlo
