// Netmail to another zone through the zone gate: the INTL line that keeps the real recipient
// and the header readdressed to the gate (or, in JAM, the attribute that asks the tosser to
// do it), asked for or decided by the ZONEGATE setting.
#pragma once
#include <cstdint>
#include <string>

#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Attributes that keep a netmail away from the zone gate: crash, file attached, hold, file
// request, direct, immediate.
inline constexpr uint32_t kNoZonegateAttrs = 0x140a12;

// Routes the netmail in `header` through the zone gate when the setting (or the user, asked
// with the recipient shown when show is 1) says so: nothing for the same zone or any attribute
// of kNoZonegateAttrs. Every INTL line is taken out of control; a JAM area (area_type has the
// JAM bit) with the JAM zone-gate option gets kAttrZoneGate; otherwise an INTL line for the real
// recipient is added and the recipient becomes node <its zone> of net <own zone> in the own zone.
void route_via_zonegate(MsgHeader& header, std::string& control, int show, uint16_t area_type);

// "Send message through zonegate? [y/N]", with "Message to: %s (%s)" above it when show is 1.
// 1 for yes.
int ask_zonegate(const MsgHeader& header, int show);

// 1 when the stored message was routed through the gate earlier: its zones are equal and its
// INTL line names another destination zone.
int is_zonegated(const MessageRecord& record);

}  // namespace ketlo
