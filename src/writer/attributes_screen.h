// The attribute screen: letters toggle the message attributes, on the header screen or alone
// (to change the attributes of a stored message).
#pragma once
#include <cstdint>

#include "message/message.h"

namespace ketlo {

// Results of edit_attributes (the keys that ended it).
enum AttributesResult : int {
  kAttributesEnter = 0,
  kAttributesEscape = -3,
  kAttributesUp = -14,
  kAttributesShiftTab = -17,
  kAttributesAltR = -19,
  kAttributesAltS = -36,
  kAttributesAltA = -38,
};

// Toggles record.header.attr with the attribute letters until a key in AttributesResult ends
// it. area_type is the area record's base_type: netmail areas (0x0200) show the large window
// with every attribute, other areas a small one (letters of the bits it does not show still
// toggle them). embedded 1: on the header screen (the header values are redrawn); 0: alone (the
// attribute text is shown on the top row). The screen under the window is put back on every
// return.
int edit_attributes(MessageRecord& record, uint16_t area_type, int embedded);

}  // namespace ketlo
