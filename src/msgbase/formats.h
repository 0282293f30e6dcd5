// The entry points of the four formats; area_open chooses one by the area type.
// Each returns a new area (whose fields num_msg, high_msg, … are filled), or null with
// msgbase_error set and nothing left allocated or open.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/msgbase.h"

namespace ketlo {

MsgArea* msg_area_open(const std::string& directory, int mode, uint16_t type);
MsgArea* squish_area_open(const std::string& base_path, int mode, uint16_t type);
MsgArea* jam_area_open(const std::string& base_path, int mode, uint16_t type);
MsgArea* hudson_area_open(const std::string& board, int mode, uint16_t type);

// For the operations a format adds to the sixteen: the area as that format's own class with
// msgbase_error cleared, or null with code 1 when it is no open area of that format.
template <typename FormatArea>
FormatArea* format_area(MsgArea* area) {
  auto* own = area && area->signature == kAreaSignature ? dynamic_cast<FormatArea*>(area) : nullptr;
  set_msgbase_error(own ? kErrNone : kErrBadHandle);
  return own;
}

}  // namespace ketlo
