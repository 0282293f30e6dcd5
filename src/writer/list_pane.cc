/*
 * Moves a list cursor by key without bounds checks, then pulls it and the first visible entry back
 * into range.
 */
#include "writer/list_pane.h"

#include <algorithm>

#include "platform/key_codes.h"

namespace ketlo {

bool PaneCursor::move(int key, int count, int height) {
  switch (key) {
    case kKeyHome:
      current = 0;
      break;
    case kKeyUp:
      --current;
      break;
    case kKeyDown:
      ++current;
      break;
    case kKeyPgUp:
      current -= height;
      break;
    case kKeyPgDn:
      current += height;
      break;
    case kKeyEnd:
      current = count - 1;
      break;
    default:
      return false;
  }
  keep_in_range(count, height);
  return true;
}

void PaneCursor::keep_in_range(int count, int height) {
  current = std::clamp(current, 0, std::max(0, count - 1));
  height = std::max(1, height);
  // Scrolls no further than needed: with height 4 and first 0, PgDn from entry 2 gives current 6
  // and first 3.
  if (current < first) first = current;
  if (current >= first + height) first = current - height + 1;
  first = std::clamp(first, 0, std::max(0, count - 1));
}

}  // namespace ketlo
