// ketmsg's command line: the command, the area (FORMAT:PATH), the message number and the
// options of posting.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ketlo::ketmsg {

struct Options {
  std::string command;  // list, show, post, delete
  std::string area;     // PATH, or the board number of a Hudson area
  uint16_t type = 0;    // format bit and kind bit for area_open
  std::optional<uint32_t> number;
  uint16_t zone = 2;
  std::string hudson;
  bool flags_kludge = false;
  // post
  std::string from, to, subject;
  std::optional<std::string> orig, dest;
  std::string attr;
};

// Fills options from argv; on failure returns the text to show (usage or the bad word).
std::optional<std::string> parse_options(const std::vector<std::string>& args, Options& options);

extern const char* const kUsage;

}  // namespace ketlo::ketmsg
