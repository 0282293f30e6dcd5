// The control lines a new message is written with: MSGID (with the run's serial), REPLY for
// an answer, PID with the program's name, TZUTC, and INTL for netmail. The formats add FMPT, TOPT
// and FLAGS themselves from the header when they store it.
#pragma once
#include <cstdint>
#include <string>

#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The next MSGID serial: the first call starts the counter at the time in seconds times 16;
// every call hands out the counter and adds one.
uint32_t next_msgid_serial();
// Starts the counter again as at the start of a run (tests).
void reset_msgid_serial();

// A new control string (^A before each line, no line ends): "MSGID: z:n/f.p serial" of the
// sender address; "REPLY: " the original's MSGID when an original with one is given; "PID: "
// the program's name when opt_pid_line is set; "TZUTC: " the local clock's offset from UTC
// ("0100", "-0500"); with netmail and opt_netmail_intl, "INTL" with
// the recipient's and the sender's zone:net/node.
std::string make_control_lines(const MessageRecord* original, const MsgHeader& header,
                               bool netmail);

// The tear line's text: empty when the PID line carries the program's name, else the name.
std::string tear_text();

}  // namespace ketlo
