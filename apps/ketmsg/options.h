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
  uint16_t zone = 2;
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

// The --help text (also shown, on standard error, for a command line that is not understood).
extern const char* const kUsage;

}  // namespace ketlo::ketmsg
