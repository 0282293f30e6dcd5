// The slot the area picker is wired into, and the title of the pick under way.
#include "ui/area_picker.h"

#include <utility>

namespace ketlo {
namespace {

AreaPicker& picker() {
  static AreaPicker wired;
  return wired;
}

std::string& title() {
  static std::string shown;
  return shown;
}

}  // namespace

void set_area_picker(AreaPicker picker_function) {
  picker() = std::move(picker_function);
}

AreaRecord* pick_area(AreaRecord* current, std::string_view pick_title) {
  if (!picker()) return nullptr;
  const std::string outer = std::exchange(title(), std::string(pick_title));
  AreaRecord* picked = picker()(current);
  title() = outer;
  return picked;
}

const std::string& area_pick_title() {
  return title();
}

}  // namespace ketlo
