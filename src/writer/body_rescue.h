// The rescue file: when a message cannot be stored, the user may keep its typed body in
// msgtxt.ket of the configuration directory instead of losing it.
#pragma once
#include <string>

#include "message/txtblock.h"

namespace ketlo {

// The rescue file's path ("msgtxt.ket" in the configuration directory).
std::string rescue_file_path();

// Asks "Save message body to MSGTXT.KET in Ketlo directory? [y/N]"; only Y or y saves: the
// body, as it is, replaces an earlier rescue file. 0 saved, -1 not saved (declined or failed,
// the failure shown).
int offer_body_save(const TextBlocks& body);

}  // namespace ketlo
