// Tosser imports: the areas that a tosser's own configuration defines, read once after
// ketlo.cfg so that the user does not have to repeat them.
//
// The folder's files:
//   tosser_import.*     the table of readers in their order and the one call that runs them
//   import_area.*       what every reader shares: the progress on the check list, the new area
//                       record, the kinds taken, own addresses, excluded tags, binary fields
//   expand_path.*       drive replacement and environment variables in imported paths
//   importers.h         the entry points of the readers, one file each:
//     squish_cfg.cc       squish.cfg and its include files
//     areas_bbs.cc        an areas.bbs list
//     soup2sq.cc          the Soup2SQ configuration (news and mail gateway areas)
//     fastecho.cc         the Fastecho configuration file
//     gecho.cc            GEcho's SETUP.GE and AREAFILE.GE
//     fmail.cc            the Fmail configuration and fmail.ar
//     record_area_file.cc a file of 400-byte area records
//     areabase.cc         areabase.tdb beside its tosser's main configuration
//     fidoconfig.cc       the fidoconfig of the Linux tossers (hpt)
//   fidoconfig.h        what the starter takes from a fidoconfig besides the areas
//
// Areas of ketlo.cfg are in the list before any import runs, so on equal tags they win
// (area_insert drops the later record). Netmail areas are taken only with opt_import_netmail,
// local ones (bad, dupe, personal …) only with opt_import_local; echomail always.
#pragma once
#include "config/startup_checklist.h"

namespace ketlo {

// Runs squish.cfg (Config::squish_cfg) and then every import slot that names a file, in slot
// order, each reader once; each slot is emptied after its reader ran. When nothing at all is
// named, the FIDOCONFIG environment variable stands in for the FIDOCONFIG keyword. The
// check list (may be null) shows the progress; an area's -P option that fails is reported with
// last_config_line, the number of the last line read from the configuration files.
void run_tosser_imports(StartupChecklist* checklist, int last_config_line = 0);

// Forgets the tags that squish.cfg excluded (read_config does so after all imports).
void free_excluded_tags();

}  // namespace ketlo
