// ketmsg's command line: the command, the area (FORMAT:PATH), the message number and the
// options of posting.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/address.h"
#include "search/search.h"

namespace ketlo::ketmsg {

struct Options {
  std::string command;  // list, search, show, post, delete
  std::string area;     // PATH, or the board number of a Hudson area
  uint16_t type = 0;    // format bit and kind bit for area_open
  std::optional<uint32_t> number;
  // The zone of addresses without one: --zone, else the configuration's (complete_options)
  std::optional<uint16_t> zone_given;
  uint16_t zone = 2;
  std::string config_dir;  // -c DIR: the configuration to read (else the usual places)
  std::string user;        // --user NAME: whose JAM last-read record counts
  std::string hudson;
  bool flags_kludge = false;
  bool help = false, version = false;  // --help, --version: print and end, nothing else done
  bool raw = false;  // --raw: control characters reach a terminal too (see visible_controls.h)
  // search: --from, --to and --subject name header items; the one line of items, ANDed
  std::optional<std::string> body, kludges, not_text;
  bool word = false, case_sensitive = false, new_only = false;
  SearchLine search_items;
  // post, delete: how long a lock another program holds is waited for (--wait SECONDS)
  uint32_t wait_seconds = 12;
  // post
  std::string from, to, subject;
  std::optional<std::string> orig, dest;
  std::string attr;
  std::optional<std::string> origin;  // --origin: the text of the origin line to add
  // post, checked and read by parse_options
  NetAddress orig_address, dest_address;
  uint32_t attr_bits = 0, attr2_bits = 0;
};

// Fills options from argv; on failure returns the text to show (usage or the bad word).
std::optional<std::string> parse_options(const std::vector<std::string>& args, Options& options);

// Whether the command needs the user's configuration: for the zone when --zone is not given,
// for the last-read settings of search --new-only, and always when -c names one.
bool needs_config(const Options& options);

// Once the configuration is read (or found missing): the zone, and the checks of post that
// need it (addresses, attribute words); the text to show on failure.
std::optional<std::string> complete_options(Options& options, uint16_t default_zone);

// The --help text (also shown, on standard error, for a command line that is not understood).
extern const char* const kUsage;

}  // namespace ketlo::ketmsg
