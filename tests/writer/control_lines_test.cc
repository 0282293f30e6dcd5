// The control lines a new message is written with, for each combination that changes them,
// and the MSGID serial that must never repeat within a run.
#include "writer/control_lines.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "config/config.h"
#include "msgbase/control.h"
#include "time_zone.h"

namespace ketlo::testing {
namespace {

MsgHeader header_from_to(NetAddress orig, NetAddress dest) {
  MsgHeader h;
  h.orig = orig;
  h.dest = dest;
  return h;
}

// The control string with the MSGID serial blanked, so that a table can hold the rest.
std::string without_serial(std::string control) {
  // The serial depends on the clock and cannot be in a table. Starting 7 characters on skips
  // "MSGID: " with its own blank, so the next blank found is the one after the address. In "MSGID:
  // 2:280/1.3 0badcafe" the 8 digits after it become "SERIAL".
  const size_t at = control.find("MSGID: ");
  const size_t blank = control.find(' ', at + 7);
  control.replace(blank + 1, 8, "SERIAL");
  return control;
}

TEST(MakeControlLines, TableOfCases) {
  struct Case {
    const char* name;
    uint32_t options;
    // An empty string is a case of its own: there is an original, but it has no MSGID to refer to.
    const char* original_msgid;  // null: no original
    bool netmail;
    const char* expected;
  };
  // The order of the lines is part of what is expected: MSGID, REPLY, PID, TZUTC, INTL, with those
  // that do not apply left out. INTL needs both the option and netmail.
  const Case cases[] = {
      {"new echomail, no options", 0, nullptr, false, "\x01MSGID: 2:280/1.3 SERIAL\x01TZUTC: 0100"},
      {"reply carries the original's MSGID", 0, "2:280/5 0badcafe", false,
       "\x01MSGID: 2:280/1.3 SERIAL\x01REPLY: 2:280/5 0badcafe\x01TZUTC: 0100"},
      {"original without a MSGID gives no REPLY", 0, "", false,
       "\x01MSGID: 2:280/1.3 SERIAL\x01TZUTC: 0100"},
      {"PID names the program", opt_pid_line, nullptr, false,
       "\x01MSGID: 2:280/1.3 SERIAL\x01PID: Ketlo/386 1.12+\x01TZUTC: 0100"},
      {"INTL only for netmail", opt_netmail_intl, nullptr, false,
       "\x01MSGID: 2:280/1.3 SERIAL\x01TZUTC: 0100"},
      {"netmail INTL: recipient first, no points", opt_netmail_intl, nullptr, true,
       "\x01MSGID: 2:280/1.3 SERIAL\x01TZUTC: 0100\x01INTL 1:123/456 2:280/1"},
      {"netmail without the INTL option", 0, nullptr, true,
       "\x01MSGID: 2:280/1.3 SERIAL\x01TZUTC: 0100"},
      {"everything, in order", opt_pid_line | opt_netmail_intl, "1:1/1 00000001", true,
       "\x01MSGID: 2:280/1.3 SERIAL\x01REPLY: 1:1/1 00000001\x01PID: Ketlo/386 1.12+"
       "\x01TZUTC: 0100\x01INTL 1:123/456 2:280/1"},
  };
  // Both addresses have a point, 3 and 7, to show that INTL leaves them out while MSGID keeps the
  // sender's.
  const MsgHeader header = header_from_to({2, 280, 1, 3}, {1, 123, 456, 7});
  // Central European time in winter: every new message says it was written at UTC+1.
  ScopedTimeZone zone("CET-1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options set by the case before would otherwise carry over into this one.
    reset_program_state();
    config().option_flags = c.options;
    MessageRecord original;
    if (c.original_msgid) original.msgid = c.original_msgid;
    const std::string control =
        make_control_lines(c.original_msgid ? &original : nullptr, header, c.netmail);
    EXPECT_EQ(without_serial(control), c.expected);
  }
  reset_program_state();
}

TEST(MakeControlLines, SerialStartsAtTimeTimesSixteenAndCountsUp) {
  // Without this the counter would go on from the serials drawn by the table test, and the low
  // bits checked below could be anything.
  reset_msgid_serial();
  const uint32_t first = next_msgid_serial();
  const uint32_t second = next_msgid_serial();
  EXPECT_EQ(second, first + 1);
  // The shift leaves room for 16 serials per second of clock time: a time of 1000 would start at
  // 16000, and 1001 at 16016.
  EXPECT_EQ(first & 0xF, 0u) << "the first serial is the time shifted left by four bits";

  const MsgHeader header = header_from_to({2, 280, 1, 0}, {});
  const std::string a = make_control_lines(nullptr, header, false);
  const std::string b = make_control_lines(nullptr, header, false);
  const auto serial = [](const std::string& control) {
    // Finds the serial after the address in the same way as without_serial().
    const size_t serial_at = control.find(' ', control.find("MSGID: ") + 7) + 1;
    return std::stoul(control.substr(serial_at, 8), nullptr, 16);
  };
  EXPECT_EQ(serial(b), serial(a) + 1);
  // make_control_lines() draws from the same counter as the direct calls, one serial for each
  // message, so the four values follow on without a gap.
  EXPECT_EQ(serial(a), second + 1);
}

TEST(TearText, EmptyWhenThePidLineNamesTheProgram) {
  reset_program_state();
  // The PID line is off after a reset, so the tear line has to name the program; with the option
  // on, the name is not given twice.
  EXPECT_EQ(tear_text(), "Ketlo/386 1.12+");
  config().option_flags = opt_pid_line;
  EXPECT_EQ(tear_text(), "");
  reset_program_state();
}

}  // namespace
}  // namespace ketlo::testing
