// The reader's character-set command: a pick list of the sets a message without a CHRS line
// may be read in, whose choice becomes the assumed set of the open area.
#pragma once
#include <string>
#include <vector>

#include "core/area.h"

namespace ketlo {

// One set of the list: its name and the level text shown beside it.
struct CharsetChoice {
  std::string name;
  std::string level;
};

// "IBMPC" first, then every read map of readmaps.dat into IBMPC in file order, then the sets
// translated without map files (the built-in table) that the file does not hold already. A
// missing readmaps.dat adds nothing and shows nothing; one that cannot be read shows its box
// and the list goes on with the built-in sets.
std::vector<CharsetChoice> read_charset_choices();

// Shows the list and makes the set chosen the assumed set of the area (its level found again on
// next use) until another area is entered. True when a set was chosen (the message is then
// loaded again); Esc changes nothing.
bool choose_read_charset(const AreaRecord& area);

}  // namespace ketlo
