/*
 * Linear search from a word's CRC to its command code; first match wins.
 */
#include "config/commands.h"

namespace ketlo {

int16_t find_command(std::span<const CommandWord> commands, uint32_t crc) {
  for (const CommandWord& command : commands)
    if (command.crc == crc) return command.code;
  // Every CommandCode is negative, so 0 is unambiguous.
  return 0;
}

}  // namespace ketlo
