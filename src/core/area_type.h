// The area type word: format bits (low byte) and kind bits (high byte), as each configured area
// stores it (AreaRecord::base_type) and as area_open and the open area (MsgArea::type) take it.
// One set of names for both, and one answer to "which format is this area", so that opening,
// last-read pointers, scanning, listing and the screens never disagree.
#pragma once
#include <cstdint>

namespace ketlo {

enum : uint16_t {
  kAreaMsg = 0x0001,
  kAreaSquish = 0x0002,
  kAreaJam = 0x0004,
  kAreaHudson = 0x0008,
  kAreaLocal = 0x0100,
  kAreaNetmail = 0x0200,
  kAreaEchomail = 0x0400,
  kAreaMail = 0x0800,
  kAreaNews = 0x1000,
};
inline constexpr uint16_t kAreaFormatBits = kAreaMsg | kAreaSquish | kAreaJam | kAreaHudson;

enum class AreaFormat { msg, squish, jam, hudson };

// The format an area with this type word is kept in. The bits are weighed Squish, then JAM,
// then Hudson; a word with none of them (or only the *.MSG bit) is a *.MSG area.
constexpr AreaFormat area_format(uint16_t type) {
  if (type & kAreaSquish) return AreaFormat::squish;
  if (type & kAreaJam) return AreaFormat::jam;
  if (type & kAreaHudson) return AreaFormat::hudson;
  return AreaFormat::msg;
}

// The type of an area whose tag is defined again with type `again`: the first definition holds,
// except that a *.MSG area defined again as Squish becomes Squish (its kind bits stay).
constexpr uint16_t area_type_defined_again(uint16_t first, uint16_t again) {
  if (area_format(first) != AreaFormat::msg || area_format(again) != AreaFormat::squish)
    return first;
  return static_cast<uint16_t>((first & 0xFF00) | kAreaSquish);
}

inline bool area_is_echo_like(uint16_t type) {
  return type & (kAreaEchomail | kAreaNews);
}
inline bool area_is_net_like(uint16_t type) {
  return type & (kAreaNetmail | kAreaMail);
}

}  // namespace ketlo
