// `ket386 --init`: a commented starter ketlo.cfg (a name, an address, an origin, one netmail
// and one echomail area, or the areas, echo-toss log and nodelist directory of a fidoconfig
// found on the system) and the default key file, written into a new or existing directory
// without ever replacing a file.
#pragma once
#include <cstdio>
#include <string>

#include "core/command_line.h"

namespace ketlo {

// Writes the two files; 0 when done, else the fatal exit code 254 (the codes 1 to 31 tell the
// kinds of areas written in): when a file exists already or cannot be written, or for a value
// ketlo.cfg cannot hold (an address that is not zone:net/node[.point], a name with a double
// quote, a path with a blank). What was done, or why not, is printed on out / err.
//
// Left out fields: the login's full name, a placeholder address, and bases in DIR/mail; with
// neither --netmail nor --echo, a fidoconfig found takes the place of the two areas. The
// origin is --origin, else the fidoconfig's Origin, else its Name, else "<name>'s point".
int write_starter_config(const StarterOptions& options, std::FILE* out, std::FILE* err);

// The fidoconfig of the system: $FIDOCONFIG, else /etc/fido/config, else
// /usr/local/etc/fido/config, the first that exists; empty when none does.
std::string find_fidoconfig();

}  // namespace ketlo
