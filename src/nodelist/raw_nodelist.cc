/*
 * Walks the text of a raw nodelist once and turns its entry lines into addresses with offsets.
 * Since a line names only its own number, the zone, net and owning node are carried from line to
 * line in a Context, which makes the order of the lines matter. A line is classified by its
 * keyword and then updates the context, adds an entry, or does both; one that cannot be used is
 * noted in the skipped list and reading goes on.
 */
#include "nodelist/raw_nodelist.h"

#include <optional>

namespace ketlo {

namespace {

enum class Keyword { zone, region, host, node, point, boss, unknown };

// Matches in any case, but only the word is raised to upper case, so the names given to `is` must
// be capitals. An empty word, from a line that starts with a comma, is a node.
Keyword keyword_of(std::string_view word) {
  auto is = [&](std::string_view name) {
    if (word.size() != name.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char c = word[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != name[i]) return false;
    }
    return true;
  };
  if (word.empty() || is("HUB") || is("PVT") || is("HOLD") || is("DOWN")) return Keyword::node;
  if (is("ZONE")) return Keyword::zone;
  if (is("REGION")) return Keyword::region;
  if (is("HOST")) return Keyword::host;
  if (is("POINT")) return Keyword::point;
  if (is("BOSS")) return Keyword::boss;
  return Keyword::unknown;
}

std::optional<uint16_t> number_of(std::string_view text) {
  // At most five digits keep the sum far below the 32-bit limit, so the range check after the loop
  // sees the true value: 65535 passes, 65536 gives nothing.
  if (text.empty() || text.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// The comma-separated field `index` of the line (empty when the line has fewer).
std::string_view field(std::string_view line, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = line.find(',', start);
    if (start == std::string_view::npos) return {};
    ++start;
  }
  // In the last field the second find returns npos; the count is then huge and substr stops at the
  // end of the line.
  return line.substr(start, line.find(',', start) - start);
}

struct Context {
  NetAddress net;                  // zone and net of the lines that follow
  std::optional<NetAddress> boss;  // the node the points belong to
  bool boss_form = false;          // points follow a Boss line: lines without keyword are points
};

}  // namespace

RawNodelist read_raw_nodelist(std::string_view text, uint16_t zone) {
  RawNodelist list;
  Context context;
  context.net.zone = zone;
  size_t line_start = 0;
  int line_number = 0;
  while (line_start < text.size()) {
    size_t end = text.find('\n', line_start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(line_start, end - line_start);
    const size_t offset = line_start;
    line_start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\x1A') == 0) break;
    if (line.empty() || line.front() == ';') continue;
    auto skip = [&](const char* why) {
      list.skipped.push_back("line " + std::to_string(line_number) + ": " + why);
    };
    const size_t first_comma = line.find(',');
    if (first_comma == std::string_view::npos) {
      skip("not a nodelist line");
      continue;
    }
    Keyword keyword = keyword_of(line.substr(0, first_comma));
    if (keyword == Keyword::unknown) {
      skip("unknown keyword");
      continue;
    }
    if (keyword == Keyword::boss) {
      NetAddress boss;
      address_from_text(field(line, 1), boss, -1);
      if (boss.zone == 0) {
        skip("Boss without a full address");
        continue;
      }
      context.boss = boss;
      context.boss_form = true;
      context.net = NetAddress{boss.zone, boss.net, 0, 0};
      continue;
    }
    // After a Boss line the words Hub, Pvt, Hold and Down also make points, because keyword_of
    // returns node for them too.
    if (keyword == Keyword::node && context.boss_form) keyword = Keyword::point;
    const size_t second_comma = line.find(',', first_comma + 1);
    const std::optional<uint16_t> number = number_of(field(line, 1));
    if (second_comma == std::string_view::npos || !number) {
      skip("no entry number");
      continue;
    }
    RawEntry entry;
    switch (keyword) {
      case Keyword::zone:
        if (list.first_zone == 0) list.first_zone = *number;
        // A Zone line also sets the net to its own number: "Zone,2,…" gives 2:2/0, and nodes
        // before the next Region or Host line fall in net 2.
        context.net = NetAddress{*number, *number, 0, 0};
        context.boss_form = false;
        entry.address = context.net;
        break;
      case Keyword::region:
      case Keyword::host:
        context.net.net = *number;
        context.boss_form = false;
        entry.address = NetAddress{context.net.zone, *number, 0, 0};
        break;
      case Keyword::node:
        entry.address = NetAddress{context.net.zone, context.net.net, *number, 0};
        break;
      case Keyword::point:
        if (!context.boss) {
          skip("Point without its node");
          continue;
        }
        entry.address = *context.boss;
        entry.address.point = *number;
        break;
      case Keyword::boss:
      case Keyword::unknown:
        continue;
    }
    // A coordinator or node line is the node the "Point" lines after it belong to.
    if (keyword != Keyword::point) context.boss = entry.address;
    // The system name starts after the second comma: for ",5,Name" at offset 100 that comma is at
    // index 2, giving 103.
    entry.offset = static_cast<uint32_t>(offset + second_comma + 1);
    entry.sysop = std::string(field(line, 4));
    list.entries.push_back(std::move(entry));
  }
  return list;
}

}  // namespace ketlo
