/*
 * Walks the area list and ORs in one bit per written area's kind, so written netmail and local
 * areas give 0x01 | 0x04 = 0x05.
 */
#include "core/exit_code.h"

#include "core/area.h"

namespace ketlo {
namespace {

uint8_t kind_exit_bit(uint16_t kind) {
  switch (kind) {
    case kKindNetmail:
      return 0x01;
    case kKindEchomail:
      return 0x02;
    case kKindLocal:
      return 0x04;
    case kKindMail:
      return 0x08;
    case kKindNews:
      return 0x10;
  }
  // An unknown kind contributes no bit.
  return 0;
}

}  // namespace

uint8_t compute_exit_code() {
  uint8_t code = 0;
  for (const AreaRecord* area = area_list().head; area; area = area->next)
    if (area->written) code |= kind_exit_bit(area->kind);
  return code;
}

}  // namespace ketlo
