// The reader's bookmark: one message of one area, shared by all areas for the run.
#pragma once
#include <cstdint>

#include "core/area.h"

namespace ketlo {

struct Bookmark {
  const AreaRecord* area = nullptr;  // none until one is set
  uint32_t uid = 0;
};
Bookmark& bookmark();
void reset_bookmark();

}  // namespace ketlo
