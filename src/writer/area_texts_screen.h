// The screen on which the user edits the area's greetings, sign-off and origin.
#pragma once

#include "core/area.h"

namespace ketlo {

// Edits the texts of the area in hand field by field (Enter: next, Up or Shift-Tab: back,
// Esc: done); when a text changed and the user says so, they are kept and written to the
// area's files.
void edit_area_texts(const AreaRecord& area);

}  // namespace ketlo
