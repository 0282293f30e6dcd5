// Start-up and the way out of ket386: preparing the process, the start-up screen while the
// configuration and key file are read, opening the message-base layer, and, at the end, the
// screen restored and the exit code.
#pragma once
#include <string>

#include "core/command_line.h"

namespace ketlo {

// Runs the start-up sequence up to the hand-off to the main loop, on the configuration
// directory found for the command line (core/config_location.h). Fatal failures (an unreadable
// configuration or key file, no areas) end the program with 254 from inside.
void start_up(const CommandLine& command_line, const std::string& config_dir);

// The way out: clock stopped, screen cleared and given back, the layer closed, waiting keys
// dropped. Returns the exit code (one bit per kind of area written).
int shut_down();

}  // namespace ketlo
