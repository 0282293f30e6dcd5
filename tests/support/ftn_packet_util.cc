/*
 * Builds packets as bytes, parses them back, and splits message texts into lines. packet_build()
 * and packet_parse() use the same offsets, so a change to one layout needs the same change in the
 * other. Parsing gives either the whole packet or nothing: a cut-off message drops those read
 * before it.
 */
#include "ftn_packet_util.h"

#include "core/bytes.h"
#include "msgbase/dates.h"

namespace ketlo::testing {
namespace {

constexpr size_t kHeaderSize = 58;

// Low byte first: 0x0102 is appended as 02 01.
void put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// A NUL-terminated text at pos; false when the bytes end first.
bool take_text(const std::string& bytes, size_t& pos, std::string& out) {
  size_t end = bytes.find('\0', pos);
  if (end == std::string::npos) return false;
  out = bytes.substr(pos, end - pos);
  pos = end + 1;
  return true;
}

}  // namespace

std::string packet_build(const Packet& p) {
  // Header bytes not set below stay zero. h points into out, so it must not be used once the
  // messages are appended, as growing the string can move its bytes.
  std::string out(kHeaderSize, '\0');
  uint8_t* h = reinterpret_cast<uint8_t*>(out.data());
  put_u16(h + 0, p.orig.node);
  put_u16(h + 2, p.dest.node);
  put_u16(h + 4, 2026);  // year, month (0-11), day, hour, minute, second
  put_u16(h + 6, 11);
  put_u16(h + 8, 7);
  put_u16(h + 10, 10);
  put_u16(h + 18, 2);  // packet type
  put_u16(h + 20, p.orig.net);
  put_u16(h + 22, p.dest.net);
  h[24] = 0xFE;  // product code (low byte)
  h[25] = 1;
  put_u16(h + 34, p.orig.zone);
  put_u16(h + 36, p.dest.zone);
  put_u16(h + 40, 0x0100);  // capability word, byte-swapped copy
  put_u16(h + 44, 0x0001);  // capability word: type 2+
  put_u16(h + 46, p.orig.zone);
  put_u16(h + 48, p.dest.zone);
  put_u16(h + 50, p.orig.point);
  put_u16(h + 52, p.dest.point);
  for (const PacketMessage& m : p.messages) {
    put16(out, 2);
    put16(out, m.orig_node);
    put16(out, m.dest_node);
    put16(out, m.orig_net);
    put16(out, m.dest_net);
    put16(out, m.attr);
    put16(out, m.cost);
    // At most 19 characters are kept, so the 20-byte field always ends in a NUL; a shorter date is
    // padded with NULs.
    std::string date = m.date.substr(0, 19);
    date.resize(20, '\0');
    out += date;
    for (const std::string* text : {&m.to, &m.from, &m.subject, &m.text}) {
      out += *text;
      out += '\0';
    }
  }
  // The zero word stands where the next message's type would be and ends the packet.
  put16(out, 0);
  return out;
}

std::optional<Packet> packet_parse(const std::string& bytes) {
  // The smallest packet is a header and the closing word, 60 bytes.
  if (bytes.size() < kHeaderSize + 2) return std::nullopt;
  const uint8_t* h = reinterpret_cast<const uint8_t*>(bytes.data());
  if (get_u16(h + 18) != 2) return std::nullopt;
  Packet p;
  // Zones are taken from offsets 46 and 48; the copies at 34 and 36 are not read.
  p.orig = {get_u16(h + 46), get_u16(h + 20), get_u16(h + 0), get_u16(h + 50)};
  p.dest = {get_u16(h + 48), get_u16(h + 22), get_u16(h + 2), get_u16(h + 52)};
  size_t pos = kHeaderSize;
  for (;;) {
    if (pos + 2 > bytes.size()) return std::nullopt;
    const uint8_t* m = h + pos;
    uint16_t type = get_u16(m);
    // Bytes after the closing word are ignored.
    if (type == 0) return p;
    // The fixed part of a message is seven words and the 20-byte date, 14 + 20 = 34 bytes.
    if (type != 2 || pos + 34 > bytes.size()) return std::nullopt;
    PacketMessage message;
    message.orig_node = get_u16(m + 2);
    message.dest_node = get_u16(m + 4);
    message.orig_net = get_u16(m + 6);
    message.dest_net = get_u16(m + 8);
    message.attr = get_u16(m + 10);
    message.cost = get_u16(m + 12);
    message.date = get_text(m + 14, 20);
    pos += 34;
    // The texts have no stored length, so they must be read in the order they were written; each
    // call moves pos past the NUL.
    for (std::string* text : {&message.to, &message.from, &message.subject, &message.text})
      if (!take_text(bytes, pos, *text)) return std::nullopt;
    p.messages.push_back(std::move(message));
  }
}

uint32_t packet_date(const std::string& text) {
  DosDate packed;
  ascii_date_parse(text.c_str(), packed);
  return dosdate_to_seconds(packed);
}

std::vector<std::string> text_lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      lines.push_back(line);
      line.clear();
      // "a\r\nb\r\rc" gives "a", "b", "" and "c". An LF without a CR before it stays in its line.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  // A last line without a CR is kept, while a text ending in CR gains no empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::optional<std::string> line_starting(const std::string& text, const std::string& prefix) {
  for (const std::string& line : text_lines_of(text))
    if (line.rfind(prefix, 0) == 0) return line;
  return std::nullopt;
}

}  // namespace ketlo::testing
