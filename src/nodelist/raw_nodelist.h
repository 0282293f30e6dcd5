// Reading a raw nodelist in the St. Louis format (the weekly NODELIST.nnn, its segments, and
// the private lists fdnet.pvt and fdpoint.pvt written the same way) into the entries that the
// FD-style indexes point to.
//
// A line is "keyword,number,system,location,sysop,phone,speed,flags…". Zone, Region and Host
// lines are the coordinators (zone:number/0), lines with Hub, Pvt, Hold, Down or no keyword are
// nodes of the current net. Points come as "Point,n,…" lines under their node, or in the Boss
// form: a "Boss,zone:net/node" line, then the points with the keyword Point or none, up to the
// next Zone, Region, Host or Boss line. Lines starting with ";" are comments; a 0x1A byte ends
// the list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/address.h"

namespace ketlo {

struct RawEntry {
  NetAddress address;
  uint32_t offset = 0;  // of the system-name field in the text
  std::string sysop;    // as the line holds it (underscores for blanks)
};

struct RawNodelist {
  std::vector<RawEntry> entries;
  // "line N: why" for each line that is not a nodelist line (it is left out).
  std::vector<std::string> skipped;
  uint16_t first_zone = 0;  // of the first Zone line, 0 when there is none
};

// The entries of the text, in file order. `zone` is the zone of the entries before the first
// Zone line (a segment without one).
RawNodelist read_raw_nodelist(std::string_view text, uint16_t zone);

}  // namespace ketlo
