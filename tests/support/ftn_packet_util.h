// FidoNet packets (type 2+, FTS-0001 packed messages) for the tests that hand mail to a tosser
// and read what it exported. Written from the public layout: a 58-byte header, then for every
// message the word 2, the packed header, four NUL-terminated texts, and a closing 0 word.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/address.h"

namespace ketlo::testing {

struct PacketMessage {
  uint16_t orig_net = 0, orig_node = 0, dest_net = 0, dest_node = 0;
  uint16_t attr = 0;
  uint16_t cost = 0;
  std::string date;  // "01 Dec 26  09:15:00"
  std::string to, from, subject;
  std::string text;  // CR-separated lines, kludges included
};

struct Packet {
  NetAddress orig, dest;
  std::vector<PacketMessage> messages;
};

std::string packet_build(const Packet& packet);
// None when the bytes are no packet (too short, wrong type, a message cut off).
std::optional<Packet> packet_parse(const std::string& bytes);

// The seconds of a packet message's date text ("01 Dec 26  09:15:00"), as the layer reads it.
uint32_t packet_date(const std::string& text);

// The CR-separated lines of a message text (an LF after a CR belongs to the line end).
std::vector<std::string> text_lines_of(const std::string& text);
// The line that starts with prefix, or none.
std::optional<std::string> line_starting(const std::string& text, const std::string& prefix);

}  // namespace ketlo::testing
