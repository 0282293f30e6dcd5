// The echomail packet behind the fixture bases (tests/fixtures/jam/fixecho0.pkt, tossed into
// every format by the other programs): what every tosser stored the same way of each message,
// for the fixture tests of each format to compare with. The addresses, the dates the tossers
// added and, in JAM, the SEEN-BY and PATH lines vary with the tosser and stay in those tests.
#pragma once
#include <string>
#include <vector>

namespace ketlo::testing {

struct PacketMessage {
  const char* from;
  const char* to;
  const char* subject;
  const char* written;  // as iso_date_text gives it
  const char* control;
  const char* first_line;
  const char* last_line;            // the origin line of echomail
  std::vector<std::string> seenby;  // as the *.MSG and Squish tossers and hpt wrote them
  std::vector<std::string> path;
};

// The packet's messages in its order.
enum FixtureEchoSender { kAlice, kBoris, kCarol, kDmitri, kEve, kFrank };

inline const PacketMessage& fixture_echo(FixtureEchoSender sender) {
  static const std::vector<PacketMessage> messages = {
      {"Alice Anders",
       "All",
       "Welcome to the fixture echo",
       "2026-12-01 09:15:00",
       "\x01MSGID: 2:5020/1 6d3e0001\x01PID: mkshared 1.0\x01TZUTC: 0300",
       "Hello everybody,",
       " * Origin: Alice's node (2:5020/1)",
       {"5020/1 9999"},
       {"5020/1"}},
      {"Boris Petrov",
       "Sysop Test",
       "Question for the sysop",
       "2026-12-02 14:30:12",
       "\x01MSGID: 2:5030/100 12ab0002\x01"
       "CHRS: CP866 2\x01TZUTC: 0300",
       "\x8f\xe0\xa8\xa2\xa5\xe2, \xe1\xa8\xe1\xae\xaf! \x9d\xe2\xae \xaf\xa8\xe1\xec\xac\xae "
       "\xa2 \xaa\xae\xa4\xa8\xe0\xae\xa2\xaa\xa5 CP866.",
       " * Origin: Boris station (2:5030/100)",
       {"5020/1 9999 5030/100"},
       {"5030/100 5020/1"}},
      {"Carol Chen",
       "Alice Anders",
       "Re: Welcome to the fixture echo",
       "2026-12-03 08:00:30",
       "\x01MSGID: 2:5020/1.5 00c0ffee\x01REPLY: 2:5020/1 6d3e0001",
       " AA> this is the first message of the fixture echo.",
       " * Origin: Carol's point (2:5020/1.5)",
       {"5020/1 9999"},
       {"5020/1"}},
      {"Dmitri Ivanov",
       "All",
       "Short note",
       "2026-12-04 23:59:58",
       "\x01MSGID: 2:5020/1 6d3e0004",
       "Just a short note.",
       " * Origin: Dmitri (2:5020/1)",
       {"5020/1 9999"},
       {"5020/1"}},
      {"Eve Example",
       "All",
       "This subject line is exactly seventy-one characters long: ABCDEFGHIJKLM",
       "2026-12-05 12:00:00",
       "\x01MSGID: 2:5020/1 6d3e0005",
       "The subject of this message is 71 characters long in the packet.",
       " * Origin: Eve (2:5020/1)",
       {"5020/1 9999"},
       {"5020/1"}},
      {"Frank Fischer",
       "All",
       "Big message over 8 KB",
       "2026-12-06 18:45:02",
       "\x01MSGID: 2:5030/200 77770006\x01TZUTC: 0100",
       "This message has a body longer than 8 KB.",
       " * Origin: Frank's big box (2:5030/200)",
       {"5020/1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28",
        "5020/9999 5030/100 200"},
       {"5030/200 5020/1"}},
  };
  return messages[sender];
}

}  // namespace ketlo::testing
