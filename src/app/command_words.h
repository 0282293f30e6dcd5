// Every command the key file can bind: the rows of the screens' command tables, gathered once
// for the key-file reader.
#pragma once
#include <span>

#include "config/commands.h"

namespace ketlo {

// All commands, by code from -1 down (each context's codes together).
std::span<const CommandWord> command_words();

}  // namespace ketlo
