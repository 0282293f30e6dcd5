/*
 * Turns a terminal's name into the few strings needed to draw on it. The lookup walks the
 * directories in order of preference, reads each candidate file into memory and hands the bytes to
 * the parser; the first entry that parses ends the search. A file that is absent, empty or
 * malformed is passed over, so a broken private entry does not hide a good one further down. The
 * parser opens no files and keeps no state, and the drawing check works on the name and the
 * lookup's result together.
 */
#include "platform/terminfo.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace ketlo {
namespace {

// Octal, stored low byte first: 0432 is 0x011A, so a legacy entry begins with the bytes 1A 01.
constexpr int kLegacyMagic = 0432;     // numbers of 16 bits
constexpr int kExtendedMagic = 01036;  // numbers of 32 bits
constexpr size_t kHeaderBytes = 12;

// Positions in the string capabilities, as every compiled entry orders them.
constexpr int kCursorAddress = 10;  // cup
constexpr int kEnterAcs = 25;       // smacs
constexpr int kExitAcs = 38;        // rmacs
constexpr int kAcsChars = 146;      // acsc
constexpr int kEnableAcs = 155;     // enacs

// The biggest entry any terminal has is a few kilobytes; more is not an entry.
constexpr std::streamsize kMaxEntryBytes = 1 << 16;

// Little-endian whatever the host is, and signed: FF FF becomes -1, which marks an absent string.
// The caller must ensure that at + 1 lies inside bytes.
int short_at(std::string_view bytes, size_t at) {
  const int value = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
  return value >= 0x8000 ? value - 0x10000 : value;
}

std::string read_entry(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(kMaxEntryBytes), '\0');
  in.read(bytes.data(), kMaxEntryBytes);
  // Reaching the end of a short file sets the fail bit, but gcount() still holds the bytes that
  // arrived.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::vector<std::string> search_directories() {
  std::vector<std::string> dirs;
  if (const char* own = std::getenv("TERMINFO"); own && *own) dirs.emplace_back(own);
  if (const char* home = std::getenv("HOME"); home && *home)
    dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      // Empty elements are dropped: "a::b" gives a, then b.
      if (colon != 0) dirs.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* standard : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    dirs.emplace_back(standard);
  return dirs;
}

}  // namespace

char TerminalCaps::acs_byte(char letter) const {
  // The letters sit at even positions: in "qDxC", 'x' is found at 2 and gives 'C'. An odd letter
  // at the end has no partner and is ignored.
  for (size_t i = 0; i + 1 < acs_pairs.size(); i += 2)
    if (acs_pairs[i] == letter) return acs_pairs[i + 1];
  return 0;
}

TerminalCaps terminfo_parse(std::string_view bytes) {
  TerminalCaps caps;
  if (bytes.size() < kHeaderBytes) return caps;
  const int magic = short_at(bytes, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return caps;
  const int names = short_at(bytes, 2), booleans = short_at(bytes, 4), numbers = short_at(bytes, 6),
            strings = short_at(bytes, 8), table = short_at(bytes, 10);
  if (names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table < 0) return caps;
  // With 21 name bytes and 38 booleans, at is 71 and is padded to 72; 15 legacy numbers then put
  // the string offsets at 102.
  size_t at = kHeaderBytes + static_cast<size_t>(names) + static_cast<size_t>(booleans);
  at += at % 2;  // the numbers start on an even byte
  at += static_cast<size_t>(numbers) * (magic == kExtendedMagic ? 4 : 2);
  const size_t offsets = at, table_start = offsets + static_cast<size_t>(strings) * 2;
  // This one check covers every later read, since string_cap stays below strings and table.
  if (table_start + static_cast<size_t>(table) > bytes.size()) return caps;
  caps.found = true;
  auto string_cap = [&](int index) -> std::string {
    if (index >= strings) return {};
    const int offset = short_at(bytes, offsets + static_cast<size_t>(index) * 2);
    if (offset < 0 || offset >= table) return {};  // absent or cancelled
    std::string_view rest = bytes.substr(table_start + static_cast<size_t>(offset),
                                         static_cast<size_t>(table - offset));
    return std::string(rest.substr(0, rest.find('\0')));
  };
  caps.cursor_addressing = !string_cap(kCursorAddress).empty();
  caps.enter_acs = string_cap(kEnterAcs);
  caps.exit_acs = string_cap(kExitAcs);
  caps.acs_pairs = string_cap(kAcsChars);
  caps.enable_acs = string_cap(kEnableAcs);
  return caps;
}

TerminalCaps terminfo_lookup(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  static const char kHex[] = "0123456789abcdef";
  const unsigned char first = static_cast<unsigned char>(name[0]);
  // For "xterm" these are "x" and "78". The unsigned char keeps a byte above 127 from giving a
  // negative index.
  const std::string letter(1, name[0]), hex{kHex[first >> 4], kHex[first & 15]};
  for (const std::string& dir : search_directories()) {
    for (const std::string& sub : {letter, hex}) {
      const std::string bytes = read_entry(dir + "/" + sub + "/" + name);
      if (bytes.empty()) continue;
      TerminalCaps caps = terminfo_parse(bytes);
      if (caps.found) return caps;
    }
  }
  return {};
}

bool terminal_can_draw(const std::string& name, const TerminalCaps& caps) {
  if (name.empty() || name == "dumb") return false;
  return !caps.found || caps.cursor_addressing;
}

}  // namespace ketlo
