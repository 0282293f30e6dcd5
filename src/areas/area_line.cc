#include "areas/area_line.h"

#include <cstdio>

#include "areas/listing_mode.h"

namespace ketlo {

std::string area_line(const AreaRecord& area) {
  char line[kAreaLineWidth + 40];
  if (area.scanned && area.unreadable) {
    // The base could not be read: Enter says why.
    std::snprintf(line, sizeof line, " %-40.40s %-20.20s      ?      ?  ", area.description.c_str(),
                  area.tag.c_str());
  } else if (area.scanned) {
    std::snprintf(line, sizeof line, " %-40.40s %-20.20s  %5ld  %5ld  ", area.description.c_str(),
                  area.tag.c_str(), static_cast<long>(area.unread),
                  static_cast<long>(area.lastread));
  } else {
    std::snprintf(line, sizeof line, " %-40.40s %-20.20s      -      -  ", area.description.c_str(),
                  area.tag.c_str());
  }
  // Counts of more than five digits push the line past its width; the screen shows 78.
  std::string text(line, kAreaLineWidth);
  if (area.tagged) text[kAreaLineTagColumn] = static_cast<char>(kAreaTagMark);
  if (area_has_unread(area)) text[kAreaLineNewMailColumn] = '*';
  return text;
}

}  // namespace ketlo
