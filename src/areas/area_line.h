// One line of the area list: description, tag, new messages and last-read number, with the
// tag mark in its first column and the new-mail mark after the tag.
#pragma once
#include <string>

#include "core/area.h"

namespace ketlo {

inline constexpr int kAreaLineWidth = 78;
// Where the marks go in the line.
inline constexpr int kAreaLineTagColumn = 0;
inline constexpr int kAreaLineNewMailColumn = 63;
inline constexpr unsigned char kAreaTagMark = 0xFE;

// The 78 characters of the area's line; an area not counted yet shows "-" in both counts.
std::string area_line(const AreaRecord& area);

}  // namespace ketlo
