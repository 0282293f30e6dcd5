// The slot the area picker is wired into.
#include "ui/area_picker.h"

#include <utility>

namespace ketlo {
namespace {

AreaPicker& picker() {
  static AreaPicker wired;
  return wired;
}

}  // namespace

void set_area_picker(AreaPicker picker_function) {
  picker() = std::move(picker_function);
}

AreaRecord* pick_area(AreaRecord* current) {
  return picker() ? picker()(current) : nullptr;
}

}  // namespace ketlo
