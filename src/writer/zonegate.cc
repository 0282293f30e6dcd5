/*
 * Decides whether a netmail to another zone goes through the gate, readdresses it if so, and
 * recognises such a message later. Readdressing moves the real destination into the control text
 * and puts the gate in the header; the later check compares the two. Message and control text stay
 * untouched until the setting, and the user if asked, agree.
 */
#include "writer/zonegate.h"
#include "msgbase/format_ops.h"

#include <cstdio>
#include <cstdlib>

#include "config/config.h"
#include "msgbase/control.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/window.h"

namespace ketlo {

int ask_zonegate(const MsgHeader& header, int show) {
  Window window{.top = 1,
                .left = 1,
                .bottom = 3,
                .right = 78,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  if (show) {
    window_open(window);
    window_text(window, 0, 1,
                "Message to: " + header.to + " (" + format_address(header.dest) + ")");
  }
  const int yes = confirm("Send message through zonegate? [y/N]");
  if (show) window_close(window);
  return yes;
}

void route_via_zonegate(MsgHeader& header, std::string& control, int show, uint16_t area_type) {
  const uint8_t setting = config().zonegate;
  if (setting == 0 || (header.attr & kNoZonegateAttrs) || header.orig.zone == header.dest.zone)
    return;
  // Setting 1 routes without asking; any other nonzero value leaves it to the user.
  if (setting != 1 && !ask_zonegate(header, show)) return;
  ctrl_remove(control, "INTL");
  if (format_ops(area_type).zone_gate_attribute && option_set(opt_jam_zonegate_attr)) {
    header.attr |= kAttrZoneGate;
    return;
  }
  NetAddress& d = header.dest;
  const NetAddress& o = header.orig;
  char line[80];
  std::snprintf(line, sizeof line, "%cINTL %hu:%hu/%hu %hu:%hu/%hu", kCtrlA, d.zone, d.net, d.node,
                o.zone, o.net, o.node);
  control += line;
  // The node must take the old zone before that is overwritten: from 2:280/5 to 1:379/40, the
  // header ends at 2:2/1.
  d.node = d.zone;
  d.zone = o.zone;
  d.net = o.zone;
}

int is_zonegated(const MessageRecord& record) {
  const MsgHeader& h = record.header;
  if (h.orig.zone != h.dest.zone) return 0;
  const size_t at = text_find_nocase(record.control, "INTL");
  if (at == std::string::npos) return 0;
  const char* zone = record.control.c_str() + at + 4;
  if (*zone == ' ') ++zone;
  // INTL names the destination first, so atoi, stopping at the colon, yields its zone.
  return std::atoi(zone) != h.orig.zone ? 1 : 0;
}

}  // namespace ketlo
