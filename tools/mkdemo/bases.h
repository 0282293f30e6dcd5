// Writing the demo's message bases: every area of a description is created in an output
// directory and filled through the message-base layer, as the program's own writer stores
// messages (lock, open mode 0, write, close; reply links rewritten in the originals' headers;
// messages marked deleted written first and deleted last).
#pragma once
#include <string>

#include "mkdemo/description.h"

namespace ketlo::mkdemo {

// Writes every area of description below out_dir, which must not exist yet or be empty (the
// layer's create mode would append to a JAM or Hudson base that is there). The layer is opened
// for the run and closed again. False with error set ("<area>: <what>: <layer error>").
bool write_bases(const Description& description, const std::string& out_dir, std::string& error);

}  // namespace ketlo::mkdemo
