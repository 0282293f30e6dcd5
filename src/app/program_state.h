// The process-wide records of ket386 put back to their start-up values in one call.
#pragma once

namespace ketlo {

// Empties or defaults every process-wide record: the configuration with its addresses, areas,
// colours and character maps, the key maps and macros, the user menu, the screen, its status
// line and stack, the layer settings of the screens, the hooks, the reader's and the writer's
// remembered state, the area list position and the search settings. The console in use, the
// report handler and the open message-base layer are left alone: whoever sets them takes
// them back.
void reset_program_state();

}  // namespace ketlo
