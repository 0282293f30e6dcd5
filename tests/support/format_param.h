// A message-base format as a test parameter: the name that labels the test and the layer's
// type bits.
#pragma once
#include <cstdint>

#include "core/area_type.h"

namespace ketlo::testing {

struct Format {
  const char* name;
  uint16_t type;
};

// The four formats as echomail areas.
inline constexpr Format kEchoFormats[] = {{"Msg", kAreaMsg | kAreaEchomail},
                                          {"Squish", kAreaSquish | kAreaEchomail},
                                          {"Jam", kAreaJam | kAreaEchomail},
                                          {"Hudson", kAreaHudson | kAreaEchomail}};

}  // namespace ketlo::testing
