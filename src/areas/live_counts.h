// Counts that follow the bases while the program runs: a tosser fills them beside us, and
// Ketlo itself writes into areas other than the one it reads (moves, forwards, copies).
//
// The file of each base that tells of new mail (its format names it: news_file) is watched
// (platform/file_watch.h); only the areas whose files changed are counted again. The rescan
// semaphore of the configuration, when it changes, has every area counted again.
#pragma once

#include "core/area.h"

namespace ketlo {

// Starts watching the files of the areas from head on (once; later calls keep the watch).
void live_counts_start(AreaRecord* head);

// Counts again the areas whose files changed since the last look; true when any was counted.
// Never waits.
bool live_counts_update();

// Ends the watch (tests, and a new area list).
void reset_live_counts();

}  // namespace ketlo
