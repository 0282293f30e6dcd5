// `ket386 --init`: a commented starter ketlo.cfg (a name, an address, one netmail and one
// echomail area, or the areas of a fidoconfig found on the system) and the default key file,
// written into a new or existing directory without ever replacing a file.
#pragma once
#include <cstdio>
#include <string>

#include "core/command_line.h"

namespace ketlo {

// Writes the two files; 0 when done, 1 when a file exists already or cannot be written, 2 for
// an option that is not understood (an address that is not zone:net/node[.point]). What was
// done, or why not, is printed on out / err.
int write_starter_config(const StarterOptions& options, std::FILE* out, std::FILE* err);

// The text of the starter ketlo.cfg for complete options (every field filled in, paths
// absolute) and the fidoconfig to read (empty for none).
std::string starter_config_text(const StarterOptions& options, const std::string& fidoconfig);

// The fidoconfig of the system: $FIDOCONFIG, else /etc/fido/config, else
// /usr/local/etc/fido/config, the first that exists; empty when none does.
std::string find_fidoconfig();

}  // namespace ketlo
