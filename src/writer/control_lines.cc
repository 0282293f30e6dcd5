/*
 * Builds the control string of a new message, each line opened by ^A and appended with no
 * separator. The MSGID takes its serial from a counter kept for the whole run, so every call uses
 * one up. One option decides whether the program's name goes into the PID line or the tear line.
 */
#include "writer/control_lines.h"

#include <cstdarg>
#include <cstdio>

#include "config/config.h"
#include "core/version.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"

namespace ketlo {
namespace {

// Zero means not started; the next request then seeds it from the clock.
uint32_t g_serial = 0;

std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char* format, ...) {
  // Holds ^A, up to 254 characters and the final zero; vsnprintf cuts longer text.
  char text[256];
  text[0] = kCtrlA;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + 1, sizeof text - 1, format, args);
  va_end(args);
  return text;
}

}  // namespace

uint32_t next_msgid_serial() {
  // The shift leaves 16 serials for each second, so a run begun a second later starts 16 higher.
  if (g_serial == 0) g_serial = time_now() << 4;
  return g_serial++;
}

void reset_msgid_serial() {
  g_serial = 0;
}

std::string tear_text() {
  return option_set(opt_pid_line) ? std::string() : std::string(kVersionText);
}

std::string make_control_lines(const MessageRecord* original, const MsgHeader& header,
                               bool netmail) {
  const NetAddress& o = header.orig;
  const NetAddress& d = header.dest;
  std::string control = line("MSGID: %hu:%hu/%hu.%hu %08lx", o.zone, o.net, o.node, o.point,
                             static_cast<unsigned long>(next_msgid_serial()));
  if (original && !original->msgid.empty()) control += line("REPLY: %s", original->msgid.c_str());
  if (option_set(opt_pid_line)) control += line("PID: %s", kVersionText);
  // The offset of the clock the dates were written in: without it a reader in another zone
  // cannot tell when the message was written.
  control += line("TZUTC: %s", local_tzutc().c_str());
  // Recipient first, without points: 2:280/1.5 writing to 1:100/2 gives "INTL 1:100/2 2:280/1".
  if (netmail && option_set(opt_netmail_intl))
    control += line("INTL %hu:%hu/%hu %hu:%hu/%hu", d.zone, d.net, d.node, o.zone, o.net, o.node);
  return control;
}

}  // namespace ketlo
