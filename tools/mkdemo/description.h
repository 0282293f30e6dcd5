// The demo description: a plain text file that lists the demo's message areas and their
// messages (examples/demo/demo.txt), read into records that mkdemo writes through the
// message-base layer and that the demo tests compare the bases against.
//
// The file is UTF-8 text. A line that begins with "@" starts a block; "#" at the start of a
// line outside a message body is a comment.
//
//   @settings              zone: 2            the zone of addresses written without one
//                          address: 2:5020/1234   own address: where messages without a
//                                             destination address were sent
//                          hudson: hudson     the Hudson directory, relative to the output
//   @area TAG              format: squish | jam | msg | hudson
//                          kind: netmail | local | echomail | news | mail
//                          path: squish/general   (base path, *.MSG directory, or board)
//                          description: text shown in the area list
//   @message [label]       from: Name, zone:net/node.point
//                          to: Name[, address]
//                          subject: text
//                          date: YYYY-MM-DD HH:MM[:SS]
//                          attr: pvt cra loc …   (the attribute names or FLAGS words)
//                          reply: label          (an earlier message of the same area)
//                          kludge: PID: …        (one per line, in order)
//                          chrs: CP866 2         (CHRS kludge; texts are stored in that page,
//                                                 or as UTF-8 for "chrs: UTF-8 4")
//                          seen-by: 5020/1 9999  path: 5020/1   (one line each, in order)
//                          deleted: yes          (written, then deleted)
//
// A message's field lines end at the first empty line; its body runs from there to the next
// line that begins with "@" (a body line that begins with "@" is written "@@"). Trailing
// empty lines are dropped; lines are joined with CR. Every message gets a MSGID made from its
// origin and a serial that depends only on the area and the message's place, and a reply a
// REPLY with its original's MSGID, so that the bases come out the same every time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/address.h"

namespace ketlo::mkdemo {

struct DemoMessage {
  std::string label;
  // Texts as stored: in the message's code page (CP437 unless chrs names another).
  std::string from;
  std::string to;
  std::string subject;
  std::string body;  // lines ended by CR, no line end after the last
  NetAddress orig;
  NetAddress dest;
  uint32_t date = 0;  // seconds, local clock
  uint32_t attr = 0;
  uint32_t attr2 = 0;
  int reply_to = -1;  // index of the original in the area's messages
  std::string msgid;  // the value of the MSGID kludge
  // The whole control string, each kludge after ^A: the INTL, FMPT and TOPT kludge lines,
  // MSGID, REPLY, CHRS, then the other kludge lines in their order.
  std::string control;
  std::vector<std::string> seenby;
  std::vector<std::string> path;
  bool deleted = false;
};

struct DemoArea {
  std::string tag;
  std::string description;
  uint16_t base_type = 0;  // format and kind bits, as an area line gives them
  std::string path;
  std::vector<DemoMessage> messages;
};

struct Description {
  uint16_t zone = 0;
  std::string hudson_path;  // empty: no Hudson areas
  std::vector<DemoArea> areas;
};

// Reads a description from text. On failure returns none and sets error to
// "<name>:<line>: <what>".
std::optional<Description> parse_description(const std::string& text, const std::string& name,
                                             std::string& error);

// Reads the file at path (error as above, or "<path>: cannot read").
std::optional<Description> read_description(const std::string& path, std::string& error);

}  // namespace ketlo::mkdemo
